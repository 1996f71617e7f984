#!/usr/bin/env python3
"""What a server served below a path, from the access log that tools/serve-folder.sh sets up.

    access_log.py nginx|lighttpd ACCESS_LOG PATH

prints "requests=N bytes=B first_begin=T": the requests whose path begins with PATH, the bytes the
server sent for them (response heads included) and the moment the first of them came, in seconds
since 1970.
"""

import shlex
import sys


def begin_and_bytes(server, fields):
    """nginx logs the end and the duration in seconds, lighttpd the begin and end in ms."""
    if server == "nginx":
        return float(fields[0]) - float(fields[1]), int(fields[2])
    return int(fields[0]) / 1000.0, int(fields[2])


def main():
    server, log, path = sys.argv[1], sys.argv[2], sys.argv[3]
    requests = 0
    sent = 0
    first = None
    with open(log) as lines:
        for line in lines:
            fields = shlex.split(line)
            target = fields[4].split(" ")[1]
            if not target.startswith(path):
                continue
            begin, size = begin_and_bytes(server, fields)
            requests += 1
            sent += size
            first = begin if first is None else min(first, begin)
    print(f"requests={requests} bytes={sent} first_begin={first if first is not None else 0:.3f}")


if __name__ == "__main__":
    main()
