#!/usr/bin/env python3
"""Plays the program's three servers on loopback for the demo.

The game's nightly-build server offers the revision document /devs/rev and the nightly packages
/win32/TRVK-win32-nightly-r<N>.zip, built here from the demo games (DIR/r<N>/trolvik.exe) and a
change log; the community public server offers /rev; the updater's web space offers the SelfUpdate
and Website documents. Runs until it is interrupted.
"""
import argparse
import http.server
import io
import pathlib
import ssl
import sys
import threading
import zipfile

AUTHORS = ["aurora", "bjorn", "kari"]


def change_log(newest):
    """A change log in the game's layout, newest entry first, down to revision 980."""
    dashes = "-" * 72
    lines = [dashes]
    for revision in range(newest, 979, -1):
        author = AUTHORS[revision % len(AUTHORS)]
        message = [f"Demo change number {revision}."]
        if revision % 2 == 0:
            message.append("Also tuned the trolls a little.")
        count = f"{len(message)} line" + ("s" if len(message) > 1 else "")
        lines += [f"r{revision} | {author} | 2026-12-{1 + revision % 28:02d} 12:00:00 +0000 | {count}",
                  "", *message, dashes]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def package(game_dir, revision):
    """The nightly zip of a revision: its trolvik.exe and its changes.log."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.write(game_dir / f"r{revision}" / "trolvik.exe", "trolvik.exe")
        archive.writestr("changes.log", change_log(revision))
    return buffer.getvalue()


def make_handler(documents):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = documents.get(self.path)
            if body is None:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            sys.stderr.write("demo server %s: %s\n" % (self.server.server_port, format % args))

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--games", type=pathlib.Path, help="directory with r<N>/trolvik.exe")
    parser.add_argument("--nightly-certificate", type=pathlib.Path, metavar="PEM",
                        help="serve the nightly-build server over TLS with this key and certificate")
    parser.add_argument("--nightly-port", type=int, default=47801)
    parser.add_argument("--public-port", type=int, default=47802)
    parser.add_argument("--self-port", type=int, default=47803)
    parser.add_argument("--nightly-revision", type=int, default=990)
    parser.add_argument("--public-revision", type=int, default=988)
    parser.add_argument("--write-change-log", type=int, metavar="N",
                        help="write the change log of revision N to standard output and stop")
    arguments = parser.parse_args()

    if arguments.write_change_log is not None:
        sys.stdout.buffer.write(change_log(arguments.write_change_log))
        return

    nightly = {"/devs/rev": f"{arguments.nightly_revision}\n".encode()}
    games = arguments.games.glob("r*/trolvik.exe") if arguments.games else []
    for game in sorted(games):
        revision = int(game.parent.name[1:])
        nightly[f"/win32/TRVK-win32-nightly-r{revision}.zip"] = package(arguments.games, revision)
    public = {"/rev": f"{arguments.public_revision}\n".encode()}
    self_base = f"http://127.0.0.1:{arguments.self_port}"
    own = {
        "/trvkau/AUServer/SelfUpdate/": f"Trolvik Auto Update 1.1|3|{self_base}/download/|".encode(),
        "/trvkau/AUServer/URLs/Website/": f"{self_base}/forum/trolvik-auto-update".encode(),
        "/forum/trolvik-auto-update": b"<html><body>Trolvik Auto Update (demo)</body></html>",
    }

    servers = [http.server.ThreadingHTTPServer(("127.0.0.1", port), make_handler(documents))
               for port, documents in ((arguments.nightly_port, nightly),
                                       (arguments.public_port, public),
                                       (arguments.self_port, own))]
    if arguments.nightly_certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.nightly_certificate)
        servers[0].socket = context.wrap_socket(servers[0].socket, server_side=True)
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("demo server: nightly r%d, public server r%d, packages %s" % (
        arguments.nightly_revision, arguments.public_revision,
        ", ".join(path.rsplit("-", 1)[1] for path in nightly if path.startswith("/win32/"))),
        flush=True)
    try:
        servers[0].serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
