"""What the loopback test servers share: listening, reading a request head, the test bytes, and
the two ways a TLS server ends a response."""

import socket
import ssl
import threading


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


def read_head(connection):
    head = b""
    while b"\r\n\r\n" not in head and len(head) < 65536:
        piece = connection.recv(65536)
        if not piece:
            return None
        head += piece
    return head


def target_of(head):
    return head.split(b" ")[1].decode("ascii", "replace") if head.count(b" ") >= 2 else ""


def header_value(head, name):
    for line in head.split(b"\r\n")[1:]:
        field, _, value = line.partition(b":")
        if field.strip().lower() == name.lower():
            return value.strip()
    return None


def test_bytes(size):
    return (bytes(i % 251 for i in range(251)) * (size // 251 + 1))[:size]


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
