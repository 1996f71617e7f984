#!/usr/bin/env python3
"""Loopback HTTPS servers for the tests of the TLS channel, with a test certificate authority.

  https_test_servers.py certificates DIR   makes the test authority, a second authority that
                                           nobody trusts, and the servers' certificates in DIR
  https_test_servers.py serve DIR PORT     serves on 127.0.0.1, one port per kind of server from
                                           PORT on, until it is terminated; DIR/ports lists
                                           "kind port" once every server listens

Every TLS server answers the same requests:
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

import datetime
import os
import socket
import ssl
import struct
import subprocess
import sys
import threading

TEST_HOST = "localhost"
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


def openssl(*arguments, cwd):
    subprocess.run(["openssl", *arguments], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def make_authority(directory, name, subject):
    os.makedirs(os.path.join(directory, name), exist_ok=True)
    open(os.path.join(directory, name, "index.txt"), "w").close()
    with open(os.path.join(directory, name, "serial"), "w") as serial:
        serial.write("1000\n")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "3",
            "-keyout", f"{name}.key", "-out", f"{name}.pem", "-subj", f"/CN={subject}",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)
    openssl("x509", "-in", f"{name}.pem", "-outform", "DER", "-out", f"{name}.der", cwd=directory)


def issue(directory, authority, output, host, start, end):
    """Signs server.csr with authority, for host, valid from start to end (YYYYMMDDHHMMSSZ)."""
    with open(os.path.join(directory, f"{output}.ext"), "w") as extensions:
        extensions.write("basicConstraints = critical, CA:FALSE\n"
                         "keyUsage = critical, digitalSignature, keyEncipherment\n"
                         "extendedKeyUsage = serverAuth\n"
                         f"subjectAltName = DNS:{host}\n")
    with open(os.path.join(directory, f"{authority}.cnf"), "w") as config:
        config.write(f"[ca]\ndefault_ca = authority\n[authority]\n"
                     f"database = {authority}/index.txt\nserial = {authority}/serial\n"
                     f"new_certs_dir = {authority}\n"
                     "default_md = sha256\npolicy = anything\nunique_subject = no\n"
                     "[anything]\ncommonName = supplied\n")
    openssl("ca", "-batch", "-notext", "-config", f"{authority}.cnf",
            "-cert", f"{authority}.pem", "-keyfile", f"{authority}.key", "-in", "server.csr",
            "-subj", f"/CN={host}", "-startdate", start, "-enddate", end,
            "-extfile", f"{output}.ext", "-out", f"{output}.crt", cwd=directory)
    # The server presents its key's certificate; python's ssl wants them in one file.
    with open(os.path.join(directory, f"{output}.pem"), "w") as combined:
        for part in (f"{output}.crt", "server.key"):
            with open(os.path.join(directory, part)) as source:
                combined.write(source.read())


def certificates(directory):
    os.makedirs(directory, exist_ok=True)
    make_authority(directory, "test-authority", "Trolvik Auto Update test authority")
    make_authority(directory, "untrusted-authority", "Nobody trusts this authority")
    openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key",
            "-out", "server.csr", "-subj", f"/CN={TEST_HOST}", cwd=directory)
    now = datetime.datetime.now(datetime.timezone.utc)
    yesterday = (now - datetime.timedelta(days=1)).strftime("%Y%m%d%H%M%SZ")
    tomorrow = (now + datetime.timedelta(days=1)).strftime("%Y%m%d%H%M%SZ")
    issue(directory, "test-authority", "localhost", TEST_HOST, yesterday, tomorrow)
    issue(directory, "test-authority", "expired", TEST_HOST, "20200101000000Z", "20200201000000Z")
    issue(directory, "test-authority", "elsewhere", "elsewhere.example", yesterday, tomorrow)
    issue(directory, "untrusted-authority", "untrusted", TEST_HOST, yesterday, tomorrow)


def read_head(connection):
    head = b""
    while b"\r\n\r\n" not in head and len(head) < 65536:
        piece = connection.recv(65536)
        if not piece:
            return None
        head += piece
    return head


first_requests = set()
first_requests_lock = threading.Lock()


def first_request_for(identifier):
    with first_requests_lock:
        first = identifier not in first_requests
        first_requests.add(identifier)
        return first


def header_value(head, name):
    for line in head.split(b"\r\n")[1:]:
        field, _, value = line.partition(b":")
        if field.strip().lower() == name.lower():
            return value.strip()
    return None


def end_without_tls_close(connection):
    """Closes the TCP connection under the TLS session, as a broken line or an attacker would."""
    connection.shutdown(socket.SHUT_RDWR)


def send_tls_close(connection):
    # Sends the TLS close without waiting for the client's, which it need not send.
    connection.setblocking(False)
    try:
        connection.unwrap()
    except ssl.SSLWantReadError:
        pass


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


def test_bytes(size):
    return (bytes(i % 251 for i in range(251)) * (size // 251 + 1))[:size]


def send_response(connection, head):
    target = head.split(b" ")[1].decode("ascii", "replace") if head.count(b" ") >= 2 else ""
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


def listen(port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    return listener


def accept_forever(listener, serve):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection,), daemon=True).start()


def serve(directory, first_port):
    ports = []
    threads = []
    for kind, (certificate, lowest, highest, ciphers) in TLS_SERVERS.items():
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        if ciphers:
            context.set_ciphers(ciphers)
        context.minimum_version = lowest
        context.maximum_version = highest
        context.load_cert_chain(os.path.join(directory, certificate))
        listener = listen(first_port + len(ports))
        ports.append((kind, listener.getsockname()[1]))
        threads.append(threading.Thread(
            target=accept_forever,
            args=(listener, lambda connection, c=context: serve_tls(connection, c)), daemon=True))
    listener = listen(first_port + len(ports))
    ports.append(("closes-in-handshake", listener.getsockname()[1]))
    threads.append(threading.Thread(target=accept_forever, args=(listener, close_in_handshake),
                                    daemon=True))
    for thread in threads:
        thread.start()
    # Written last and renamed into place: whoever finds the file finds every server listening.
    with open(os.path.join(directory, "ports.new"), "w") as listing:
        listing.writelines(f"{kind} {port}\n" for kind, port in ports)
    os.replace(os.path.join(directory, "ports.new"), os.path.join(directory, "ports"))
    threading.Event().wait()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "certificates":
        certificates(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "serve":
        serve(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(__doc__)
