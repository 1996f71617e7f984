#!/usr/bin/env python3
"""A loopback relay that adds a round trip, so that a benchmark on loopback meets a real line.

    delay_relay.py TARGET_PORT ROUND_TRIP_MS PORT_FILE [LISTEN_PORT]

listens on loopback port LISTEN_PORT, or on one that the system picks, writes it into PORT_FILE once
it listens, and relays every connection to 127.0.0.1:TARGET_PORT, holding the bytes of each
direction for half of ROUND_TRIP_MS before it passes them on. It runs until it is stopped.
"""

import asyncio
import sys
import time


async def forward(reader, writer, delay):
    queue = asyncio.Queue()

    async def read():
        while chunk := await reader.read(1 << 16):
            await queue.put((time.monotonic() + delay, chunk))
        await queue.put((time.monotonic() + delay, b""))

    async def write():
        while True:
            due, chunk = await queue.get()
            await asyncio.sleep(max(0.0, due - time.monotonic()))
            if not chunk:
                break
            writer.write(chunk)
            await writer.drain()
        if writer.can_write_eof():
            writer.write_eof()

    try:
        await asyncio.gather(read(), write())
    except (ConnectionError, asyncio.IncompleteReadError):
        pass
    finally:
        writer.close()


async def main():
    target = int(sys.argv[1])
    delay = float(sys.argv[2]) / 2000.0

    async def relay(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(forward(client_reader, server_writer, delay),
                             forward(server_reader, client_writer, delay))

    listen = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    server = await asyncio.start_server(relay, "127.0.0.1", listen)
    with open(sys.argv[3], "w") as port_file:
        port_file.write(f"{server.sockets[0].getsockname()[1]}\n")
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
