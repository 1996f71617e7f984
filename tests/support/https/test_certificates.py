"""The test certificate authorities and the certificates of the loopback HTTPS servers, made with
the openssl tool for each test run."""

import datetime
import os
import secrets
import subprocess
import threading

TEST_HOST = "localhost"
AUTHORITY = "test-authority"


def openssl(*arguments, cwd):
    subprocess.run(["openssl", *arguments], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def timestamp(moment):
    return moment.strftime("%Y%m%d%H%M%SZ")


def make_authority(directory, name, subject):
    os.makedirs(os.path.join(directory, name), exist_ok=True)
    open(os.path.join(directory, name, "index.txt"), "w").close()
    with open(os.path.join(directory, name, "serial"), "w") as serial:
        # Serials of their own in each run: a client may keep what it learnt of a serial.
        serial.write(f"{secrets.randbits(63) | 1 << 62:x}\n")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "3",
            "-keyout", f"{name}.key", "-out", f"{name}.pem", "-subj", f"/CN={subject}",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)
    openssl("x509", "-in", f"{name}.pem", "-outform", "DER", "-out", f"{name}.der", cwd=directory)
    with open(os.path.join(directory, f"{name}.cnf"), "w") as config:
        config.write(f"[ca]\ndefault_ca = authority\n[authority]\n"
                     f"database = {name}/index.txt\nserial = {name}/serial\n"
                     f"new_certs_dir = {name}\n"
                     "default_md = sha256\npolicy = anything\nunique_subject = no\n"
                     "[anything]\ncommonName = supplied\n")


# openssl ca keeps its database in files: one certificate at a time.
issuing = threading.Lock()


def issue(directory, authority, output, host, start, end, revocation_list=None):
    """Signs server.csr with authority, for host, valid from start to end (YYYYMMDDHHMMSSZ); with
    the address of the authority's revocation list when given."""
    with open(os.path.join(directory, f"{output}.ext"), "w") as extensions:
        extensions.write("basicConstraints = critical, CA:FALSE\n"
                         "keyUsage = critical, digitalSignature, keyEncipherment\n"
                         "extendedKeyUsage = serverAuth\n"
                         f"subjectAltName = DNS:{host}\n")
        if revocation_list:
            extensions.write(f"crlDistributionPoints = URI:{revocation_list}\n")
    with issuing:
        openssl("ca", "-batch", "-notext", "-config", f"{authority}.cnf",
                "-cert", f"{authority}.pem", "-keyfile", f"{authority}.key", "-in", "server.csr",
                "-subj", f"/CN={host}", "-startdate", start, "-enddate", end,
                "-extfile", f"{output}.ext", "-out", f"{output}.crt", cwd=directory)
    # The server presents its key's certificate; python's ssl wants them in one file.
    with open(os.path.join(directory, f"{output}.pem"), "w") as combined:
        for part in (f"{output}.crt", "server.key"):
            with open(os.path.join(directory, part)) as source:
                combined.write(source.read())


def counted_list_path(path):
    """Where the list of the certificate list-counted lies, beside the list at path: the list
    server counts the requests for it and answers with an overdue list, counted.crl."""
    return path.replace(f"{AUTHORITY}.crl", "counted.crl")


def overdue_revocation_list(directory, output):
    """An empty revocation list of the test authority whose next one was due a minute ago, in DER:
    a client keeps nothing of it and fetches it again for each check."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization

    with open(os.path.join(directory, f"{AUTHORITY}.pem"), "rb") as authority:
        issuer = x509.load_pem_x509_certificate(authority.read()).subject
    with open(os.path.join(directory, f"{AUTHORITY}.key"), "rb") as key_file:
        key = serialization.load_pem_private_key(key_file.read(), password=None)
    now = datetime.datetime.now(datetime.timezone.utc)
    revocation_list = (x509.CertificateRevocationListBuilder().issuer_name(issuer)
                       .last_update(now - datetime.timedelta(minutes=2))
                       .next_update(now - datetime.timedelta(minutes=1))
                       .sign(key, hashes.SHA256()))
    with open(os.path.join(directory, output), "wb") as listed:
        listed.write(revocation_list.public_bytes(serialization.Encoding.DER))


def revocation_lists(directory, list_port, closed_port):
    """Certificates with the address of a revocation list: one that the list names, one that it
    does not, one whose list lies on a port where nothing listens, and one whose list the list
    server counts the requests for (counted_list_path). The list, in DER, is
    test-authority.crl; its path on the server is in the file revocation-list-path. The path is
    new for each run, so that no list of an earlier run that a client keeps is taken for it."""
    path = f"/{secrets.token_hex(8)}/{AUTHORITY}.crl"
    now = datetime.datetime.now(datetime.timezone.utc)
    start, end = timestamp(now - datetime.timedelta(days=1)), timestamp(now + datetime.timedelta(days=1))
    issue(directory, AUTHORITY, "revoked", TEST_HOST, start, end,
          f"http://127.0.0.1:{list_port}{path}")
    issue(directory, AUTHORITY, "not-revoked", TEST_HOST, start, end,
          f"http://127.0.0.1:{list_port}{path}")
    issue(directory, AUTHORITY, "list-unreachable", TEST_HOST, start, end,
          f"http://127.0.0.1:{closed_port}{path}")
    issue(directory, AUTHORITY, "list-counted", TEST_HOST, start, end,
          f"http://127.0.0.1:{list_port}{counted_list_path(path)}")
    authority = ("-config", f"{AUTHORITY}.cnf", "-cert", f"{AUTHORITY}.pem",
                 "-keyfile", f"{AUTHORITY}.key")
    openssl("ca", *authority, "-revoke", "revoked.crt", cwd=directory)
    openssl("ca", *authority, "-gencrl", "-crldays", "2", "-out", f"{AUTHORITY}.crl.pem",
            cwd=directory)
    openssl("crl", "-in", f"{AUTHORITY}.crl.pem", "-outform", "DER", "-out", f"{AUTHORITY}.crl",
            cwd=directory)
    overdue_revocation_list(directory, "counted.crl")
    with open(os.path.join(directory, "revocation-list-path"), "w") as listed:
        listed.write(path)


def certificates(directory, edge_port=None):
    """The test authority, a second authority that nobody trusts, and the servers' certificates;
    with edge_port, also those of the servers of tls_edge_servers.py."""
    os.makedirs(directory, exist_ok=True)
    make_authority(directory, AUTHORITY, "Trolvik Auto Update test authority")
    make_authority(directory, "untrusted-authority", "Nobody trusts this authority")
    openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key",
            "-out", "server.csr", "-subj", f"/CN={TEST_HOST}", cwd=directory)
    now = datetime.datetime.now(datetime.timezone.utc)
    yesterday = timestamp(now - datetime.timedelta(days=1))
    tomorrow = timestamp(now + datetime.timedelta(days=1))
    issue(directory, AUTHORITY, "localhost", TEST_HOST, yesterday, tomorrow)
    issue(directory, AUTHORITY, "expired", TEST_HOST, "20200101000000Z", "20200201000000Z")
    issue(directory, AUTHORITY, "elsewhere", "elsewhere.example", yesterday, tomorrow)
    issue(directory, "untrusted-authority", "untrusted", TEST_HOST, yesterday, tomorrow)
    if edge_port is not None:
        from tls_edge_servers import LIST_PORT_OFFSET, CLOSED_PORT_OFFSET
        revocation_lists(directory, edge_port + LIST_PORT_OFFSET, edge_port + CLOSED_PORT_OFFSET)
