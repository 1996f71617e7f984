#!/usr/bin/env python3
"""Loopback HTTPS servers for the tests of the TLS channel, with a test certificate authority.

  https_test_servers.py certificates DIR [EDGE_PORT]
      makes the test authority, a second authority that nobody trusts, and the servers'
      certificates in DIR; with EDGE_PORT, also those of the servers of tls_edge_servers.py
  https_test_servers.py serve DIR PORT [EDGE_PORT]
      serves on 127.0.0.1, one port per kind of server from PORT on, and with EDGE_PORT those of
      tls_edge_servers.py from EDGE_PORT on, until it is terminated; DIR/ports lists "kind port"
      once every server listens

Every TLS server of TLS_SERVERS and EDGE_TLS_SERVERS answers the same requests:
  /echo         the request head it received, as the body
  /bytes/N      N bytes, byte i being i % 251
  /cut          announces 100000 bytes, sends 5000, then closes without the TLS close
  /reset        the same, then resets the connection
  /until-close  a body without a length, ended by the TLS close
  /until-cut    a body without a length, ended by closing the connection without the TLS close
  /cut-in-record  a body without a length, then half a TLS record, then the connection closed
  /flaky/ID/N   N bytes with an ETag, honouring Range with If-Range; the first request for ID
                announces them all but is cut without the TLS close halfway through the body
  /flaky-until-close/ID/N  the same without a length: the body of each answer runs to the TLS
                close, and the first one is cut halfway without it
"""

import os
import socket
import ssl
import struct
import sys
import threading

from loopback import (accept_forever, end_without_tls_close, header_value, listen, read_head,
                      send_tls_close, target_of, test_bytes)
from test_certificates import certificates

CUT_ANNOUNCED = 100000
CUT_SENT = 5000

# kind: (certificate file, lowest protocol, highest protocol, cipher list or None)
TLS_SERVERS = {
    "good": ("localhost.pem", ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3, None),
    "good-tls12-only": ("localhost.pem", ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_2, None),
    "expired": ("expired.pem", ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3, None),
    "wrong-host": ("elsewhere.pem", ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3, None),
    "untrusted-issuer": ("untrusted.pem", ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3, None),
    "tls11-only": ("localhost.pem", ssl.TLSVersion.TLSv1, ssl.TLSVersion.TLSv1_1, "DEFAULT:@SECLEVEL=0"),
}

# Served from EDGE_PORT on, after the servers of tls_edge_servers.py. kind: (certificate file,
# highest protocol, whether it asks for a client certificate, which it never requires, session
# tickets sent after a TLS 1.3 handshake)
EDGE_TLS_SERVERS = {
    "asks-client-certificate": ("localhost.pem", ssl.TLSVersion.TLSv1_3, True, 2),
    "asks-client-certificate-tls12": ("localhost.pem", ssl.TLSVersion.TLSv1_2, True, 2),
    # The test authority's revocation list names the first certificate; the list of the second
    # one does not; the list of the third one lies where nothing answers.
    "revoked": ("revoked.pem", ssl.TLSVersion.TLSv1_3, False, 2),
    "not-revoked": ("not-revoked.pem", ssl.TLSVersion.TLSv1_3, False, 2),
    "list-unreachable": ("list-unreachable.pem", ssl.TLSVersion.TLSv1_3, False, 2),
    # The list server counts the fetches of its certificate's list, one for each check; after a
    # TLS 1.3 handshake it sends many session tickets, each a handshake message of its own.
    "sends-tickets": ("list-counted.pem", ssl.TLSVersion.TLSv1_3, False, 16),
}


first_requests = set()
first_requests_lock = threading.Lock()


def first_request_for(identifier):
    with first_requests_lock:
        first = identifier not in first_requests
        first_requests.add(identifier)
        return first


def send_flaky(connection, head, identifier, size, with_length):
    body = test_bytes(size)
    etag = b'"flaky-%s"' % identifier.encode("ascii")
    first = first_request_for(identifier)
    range_header = header_value(head, b"Range")
    start = 0
    if with_length and range_header and header_value(head, b"If-Range") == etag:
        start = int(range_header[len(b"bytes="):-1])
        connection.sendall(b"HTTP/1.1 206 Partial Content\r\nETag: %s\r\n"
                           b"Content-Range: bytes %d-%d/%d\r\nContent-Length: %d\r\n\r\n"
                           % (etag, start, size - 1, size, size - start))
    elif with_length:
        connection.sendall(b"HTTP/1.1 200 OK\r\nETag: %s\r\nContent-Length: %d\r\n\r\n"
                           % (etag, size))
    else:
        connection.sendall(b"HTTP/1.1 200 OK\r\nETag: %s\r\n\r\n" % etag)
    if first:
        connection.sendall(body[:size // 2])
        end_without_tls_close(connection)
        return
    connection.sendall(body[start:])
    if not with_length:
        send_tls_close(connection)


def send_response(connection, head):
    target = target_of(head)
    parts = target.split("/")
    if target == "/echo":
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(head) + head)
        send_tls_close(connection)
    elif target.startswith("/bytes/"):
        size = int(target[len("/bytes/"):])
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % size)
        connection.sendall(test_bytes(size))
        send_tls_close(connection)
    elif target in ("/cut", "/reset"):
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % CUT_ANNOUNCED)
        connection.sendall(b"x" * CUT_SENT)
        if target == "/reset":
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    elif target == "/until-close":
        connection.sendall(b"HTTP/1.1 200 OK\r\n\r\nuntil the TLS close\n")
        send_tls_close(connection)
    elif target == "/until-cut":
        connection.sendall(b"HTTP/1.1 200 OK\r\n\r\nuntil the connection ends\n")
        end_without_tls_close(connection)
    elif target == "/cut-in-record":
        connection.sendall(b"HTTP/1.1 200 OK\r\n\r\nuntil half a record\n")
        # The header of an application data record of 1000 bytes, and 10 of them.
        os.write(connection.fileno(), b"\x17\x03\x03\x03\xe8" + b"\0" * 10)
        end_without_tls_close(connection)
    elif len(parts) == 4 and parts[1] in ("flaky", "flaky-until-close"):
        send_flaky(connection, head, parts[2], int(parts[3]), parts[1] == "flaky")
    else:
        connection.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")


def serve_tls(connection, context):
    try:
        with context.wrap_socket(connection, server_side=True) as secured:
            head = read_head(secured)
            if head is not None:
                send_response(secured, head)
    except (OSError, ssl.SSLError):
        pass  # the clients that refuse the server are the point of most kinds
    finally:
        connection.close()


def close_in_handshake(connection):
    connection.recv(5)  # the start of the client's hello
    connection.close()


def tls_server(directory, port, certificate, lowest, highest, ciphers=None, asks=False,
               tickets=2):
    """A thread that serves the requests above on port, not yet started."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.num_tickets = tickets
    if ciphers:
        context.set_ciphers(ciphers)
    context.minimum_version = lowest
    context.maximum_version = highest
    context.load_cert_chain(os.path.join(directory, certificate))
    if asks:
        context.verify_mode = ssl.CERT_OPTIONAL
        context.load_verify_locations(os.path.join(directory, "test-authority.pem"))
    listener = listen(port)
    return threading.Thread(
        target=accept_forever,
        args=(listener, lambda connection: serve_tls(connection, context)), daemon=True)


def serve(directory, first_port, edge_port=None):
    servers = []
    for kind, (certificate, lowest, highest, ciphers) in TLS_SERVERS.items():
        port = first_port + len(servers)
        servers.append((kind, port,
                        tls_server(directory, port, certificate, lowest, highest, ciphers)))
    listener = listen(first_port + len(servers))
    servers.append(("closes-in-handshake", first_port + len(servers),
                    threading.Thread(target=accept_forever, args=(listener, close_in_handshake),
                                     daemon=True)))
    if edge_port is not None:
        from tls_edge_servers import FIRST_TLS_PORT_OFFSET, edge_servers
        servers += edge_servers(directory, edge_port)
        for offset, (kind, (certificate, highest, asks, tickets)) in enumerate(
                EDGE_TLS_SERVERS.items()):
            port = edge_port + FIRST_TLS_PORT_OFFSET + offset
            servers.append((kind, port, tls_server(directory, port, certificate,
                                                   ssl.TLSVersion.TLSv1_2, highest, asks=asks,
                                                   tickets=tickets)))
    for _, _, thread in servers:
        thread.start()
    # Written last and renamed into place: whoever finds the file finds every server listening.
    with open(os.path.join(directory, "ports.new"), "w") as listing:
        listing.writelines(f"{kind} {port}\n" for kind, port, _ in servers)
    os.replace(os.path.join(directory, "ports.new"), os.path.join(directory, "ports"))
    threading.Event().wait()


if __name__ == "__main__":
    if len(sys.argv) in (3, 4) and sys.argv[1] == "certificates":
        certificates(sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else None)
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "serve":
        serve(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) == 5 else None)
    else:
        sys.exit(__doc__)
