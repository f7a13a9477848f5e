"""The tests' own certificate authority, made at test time with Debian's openssl, and
trusted by one test's HOME only: the web engine reads the NSS database under the HOME
it runs with, so nothing outside the test trusts it.

make(folder)         the authority, a second one that nobody trusts, and the one key
                     every server certificate is made for
trust(folder, home)  the authority in the NSS database of home (certutil)
Certificates(folder) a TLS server context for a host, its certificate made on first use
"""
import os
import secrets
import ssl
import subprocess
import threading

CONFIG = """\
[req]
distinguished_name = name
prompt = no
[name]
CN = chenglan test
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
"""
SERVER = """\
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:{name}
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
"""
AUTHORITIES = {"trusted": "chenglan test authority", "untrusted": "chenglan untrusted authority"}
DAYS = "7"


def _openssl(*args, data=None):
    return subprocess.run(["openssl", *args], input=data, check=True, capture_output=True).stdout


def _path(folder, name):
    return os.path.join(folder, name)


def make(folder):
    os.makedirs(folder, exist_ok=True)
    with open(_path(folder, "openssl.cnf"), "w") as f:
        f.write(CONFIG)
    for key in ("server", *AUTHORITIES):
        _openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
                 _path(folder, f"{key}.key"))
    for authority, name in AUTHORITIES.items():
        _openssl("req", "-x509", "-new", "-config", _path(folder, "openssl.cnf"), "-extensions", "authority",
                 "-key", _path(folder, f"{authority}.key"), "-subj", f"/CN={name}", "-days", DAYS,
                 "-out", _path(folder, f"{authority}.pem"))
    return folder


def trust(folder, home):
    """Trusts the authority for servers in home's NSS database, made if missing."""
    database = os.path.join(home, ".pki", "nssdb")
    if not os.path.exists(os.path.join(database, "cert9.db")):
        os.makedirs(database, exist_ok=True)
        subprocess.run(["certutil", "-N", "-d", f"sql:{database}", "--empty-password"], check=True,
                       capture_output=True)
    subprocess.run(["certutil", "-A", "-d", f"sql:{database}", "-n", AUTHORITIES["trusted"], "-t", "C,,",
                    "-i", _path(folder, "trusted.pem")], check=True, capture_output=True)


class Certificates:
    """Server contexts by (host, authority, name on the certificate), made once each."""

    def __init__(self, folder):
        self.folder = folder
        self.contexts = {}
        self.lock = threading.Lock()

    def context(self, host, authority="trusted", name=None):
        name = name or host
        with self.lock:
            key = (host, authority, name)
            if key not in self.contexts:
                self.contexts[key] = self._make(authority, name)
            return self.contexts[key]

    def _make(self, authority, name):
        serial = secrets.randbits(63)
        certificate = _path(self.folder, f"{authority}-{serial}.pem")
        extensions = _path(self.folder, f"{authority}-{serial}.cnf")
        with open(extensions, "w") as f:
            f.write(SERVER.format(name=name))
        request = _openssl("req", "-new", "-config", _path(self.folder, "openssl.cnf"),
                           "-key", _path(self.folder, "server.key"), "-subj", f"/CN={name}")
        _openssl("x509", "-req", "-CA", _path(self.folder, f"{authority}.pem"),
                 "-CAkey", _path(self.folder, f"{authority}.key"), "-set_serial", str(serial),
                 "-days", DAYS, "-extfile", extensions, "-out", certificate, data=request)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, _path(self.folder, "server.key"))
        return context
