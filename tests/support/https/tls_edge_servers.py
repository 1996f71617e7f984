"""Loopback servers that https_test_servers.py starts beside its own when it is given EDGE_PORT:
TLS 1.2 servers that start a new handshake in the middle of a response (python's ssl cannot, so
these use pyOpenSSL), and the HTTP server of the test authority's revocation list. From EDGE_PORT
on, one port each:

  renegotiates               for /bytes/N, sends half the body, asks for a new handshake, in which
                             it presents the same certificate again, then sends the rest
  renegotiates-to-other-host the same, presenting a certificate for another host the second time
  revocation-list            plain HTTP: the test authority's revocation list, at the path in
                             DIR/revocation-list-path; beside it the overdue list of
                             list-counted's certificate, and at /counted-requests how many
                             requests for that list came so far
  (a port on which nothing listens, where the list of list-unreachable's certificate lies)

and then the python ssl servers of EDGE_TLS_SERVERS in https_test_servers.py.
"""

import http.server
import os
import select
import threading

from OpenSSL import SSL

from loopback import accept_forever, listen, read_head, target_of, test_bytes
from test_certificates import AUTHORITY, counted_list_path

LIST_PORT_OFFSET = 2
CLOSED_PORT_OFFSET = 3
FIRST_TLS_PORT_OFFSET = 4


def tls12_context(certificate_file):
    context = SSL.Context(SSL.TLS_SERVER_METHOD)
    context.set_min_proto_version(SSL.TLS1_2_VERSION)
    context.set_max_proto_version(SSL.TLS1_2_VERSION)
    context.use_certificate_file(certificate_file)
    context.use_privatekey_file(certificate_file)
    return context


def renegotiate(tls, connection, context):
    """Asks the client for a new handshake, in which the server presents context's certificate,
    and drives it to its end. The client sends nothing else meanwhile: it awaits the body."""
    tls.set_context(context)
    tls.renegotiate()
    tls.do_handshake()
    connection.setblocking(False)
    while tls.renegotiate_pending():
        if not select.select([connection], [], [], 10)[0]:
            raise TimeoutError("the client did not answer the request for a new handshake")
        try:
            tls.recv(1)
        except SSL.WantReadError:
            pass
    connection.setblocking(True)


def serve_renegotiating(connection, first_context, second_context):
    tls = SSL.Connection(first_context, connection)
    tls.set_accept_state()
    try:
        tls.do_handshake()
        head = read_head(tls)
        target = target_of(head) if head else ""
        if not target.startswith("/bytes/"):
            tls.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            return
        size = int(target[len("/bytes/"):])
        body = test_bytes(size)
        tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % size + body[:size // 2])
        renegotiate(tls, connection, second_context)
        tls.sendall(body[size // 2:])
        tls.shutdown()
    except (OSError, SSL.Error, TimeoutError):
        pass  # a client that refuses the new certificate ends the connection
    finally:
        connection.close()


def renegotiating_servers(directory):
    """kind: the function serving a connection."""
    good = tls12_context(os.path.join(directory, "localhost.pem"))
    elsewhere = tls12_context(os.path.join(directory, "elsewhere.pem"))
    return {
        "renegotiates": lambda connection: serve_renegotiating(connection, good, good),
        "renegotiates-to-other-host":
            lambda connection: serve_renegotiating(connection, good, elsewhere),
    }


def serve_revocation_list(directory, listener):
    with open(os.path.join(directory, "revocation-list-path")) as listed:
        path = listed.read()
    with open(os.path.join(directory, f"{AUTHORITY}.crl"), "rb") as revocation_list:
        body = revocation_list.read()
    with open(os.path.join(directory, "counted.crl"), "rb") as revocation_list:
        counted_body = revocation_list.read()
    counted = {"requests": 0}
    counting = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path == counted_list_path(path):
                with counting:
                    counted["requests"] += 1
                self.send_body(counted_body, "application/pkix-crl")
            elif self.path == "/counted-requests":
                with counting:
                    self.send_body(str(counted["requests"]).encode("ascii"), "text/plain")
            elif self.path == path:
                self.send_body(body, "application/pkix-crl")
            else:
                self.send_error(404)

        def send_body(self, content, content_type):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(content)))
            self.end_headers()
            self.wfile.write(content)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler, bind_and_activate=False)
    server.socket.close()
    server.socket = listener
    server.serve_forever()


def edge_servers(directory, edge_port):
    """(kind, port, thread) of each server, the threads not yet started."""
    servers = []
    for offset, (kind, serve) in enumerate(renegotiating_servers(directory).items()):
        listener = listen(edge_port + offset)
        servers.append((kind, edge_port + offset,
                        threading.Thread(target=accept_forever, args=(listener, serve),
                                         daemon=True)))
    listener = listen(edge_port + LIST_PORT_OFFSET)
    servers.append(("revocation-list", edge_port + LIST_PORT_OFFSET,
                    threading.Thread(target=serve_revocation_list, args=(directory, listener),
                                     daemon=True)))
    return servers
