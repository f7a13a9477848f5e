#!/usr/bin/env python3
"""A stand-in for the web: answers every request with a small page and records it.

The web engine is pointed at this server as its HTTP proxy, so a request for
http://v.baidu.com/v?word=x arrives here as "GET http://v.baidu.com/v?word=x".
Each request line is appended to the log file as it arrives; the port chosen is
written to the port file once the server listens.

With --ca FOLDER (made by test_ca.make) the server speaks TLS too: a "CONNECT host:443"
is answered by opening the tunnel and serving the same pages over TLS, with a
certificate for the host that the folder's authority signed; a request that comes
through it is logged as "GET https://host/path". Hosts whose name's first label
starts with one of TLS_FAULTS (notls.test, notls-2.test, ...) get that fault instead,
and "proxied" hosts want a proxy sign-in for their tunnel, as for their plain pages.
Without --ca every CONNECT is refused, as a web without TLS. Stops by itself after --lifetime
seconds so a forgotten server never lingers. With --timestamps each line starts with
the time of arrival on time.monotonic(), the CLOCK_MONOTONIC every process shares,
so a launcher can subtract its own start time. With --headers FILE each request also
leaves a line there: the request, a tab, and its Accept-Language header.

Some paths, on any host, answer as the pane's tests need:
  PAGES (by exact path)              hostile pages: hung renderers, dialogs, window storms,
                                     and storms of print, download and sign-in requests
  /slow?ms=N                         a page that takes N milliseconds to come
  /page/NAME                         one of the FIXTURES below, sent with Cache-Control:
                                     no-store, so that going back or reloading asks again
  /attach/NAME?size=N&delay=S&fail=1 an attachment named NAME (UTF-8, percent-escaped in
                                     the address) of N bytes of pattern(), in 64 KiB pieces
                                     S seconds apart; with fail the connection drops halfway
  /files/NAME.EXT                    a document served inline with the type of EXT (.pdf
                                     is a real one-page PDF, .png a pixel)
  /auth/...                          401 (Basic, realm "chenglan test") until the request
                                     carries user / password
  /proxyauth/...                     407 from the proxy until the request carries
                                     proxyuser / proxypass
Any other address gets the plain test page ("keeps escape" where it asks for that,
"browser duties": an attachment to save and a page to put full screen, and "browser
window": a link opening a window of its own), or with --page FILE that file's page (the
screenshot's stand-in for the web).
"""
import argparse
import base64
import http.server
import os
import socket
import socketserver
import ssl
import struct
import sys
import threading
import time
import urllib.parse

import pages
import test_ca


def page(title, body="", script=""):
    """A contentful page (text ends the engine's paint holding) titled `title`."""
    return (f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head>"
            f"<body style='margin:0'><p>{title}</p>{body}<script>{script}</script></body></html>").encode()


# Served where the address asks for it: a page that takes the Esc key for itself.
KEEPS_ESCAPE = (b"<script>addEventListener('keydown', function (e) {"
                b" if (e.key === 'Escape') e.preventDefault(); });</script>")
# An attachment behind the view's top left quarter, and full screen for a click on its
# right half; the background shows everywhere else.
BROWSER_DUTIES = (b"<a href='/attach/e2e.txt?size=300000' style='position:fixed;left:0;top:0;width:50%;height:50%'>"
                  b"save</a><div onclick='document.documentElement.requestFullscreen()'"
                  b" style='position:fixed;left:50%;top:0;width:50%;height:100%'></div>")
# A link over the view's top half that opens a window of its own, on a page that goes
# on to another (FIXTURES' window-first).
OPENS_A_BROWSER_WINDOW = (b"<a href='/page/window-first' target=_blank"
                          b" style='position:fixed;left:0;top:0;width:100%;height:50%'>window</a>")


# A frame from another site, which a renderer of its own shows.
CROSS_SITE_FRAME = b"<iframe src='https://frame.test/framed' width=300 height=200></iframe>"


# A page as heavy as a portal's: text, and frames from eight other sites (advertising,
# embedded players) across its top, clear of the pixel that tells the page is painted.
# Eight registrable names: hosts under one name would be one site, in one renderer.
HEAVY = (b"<div style='display:flex;flex-wrap:wrap'>"
         + b"".join(b"<iframe src='https://frames%d.test/frame' width=220 height=160></iframe>" % n
                    for n in range(8))
         + b"</div><div style='max-height:360px;overflow:hidden'>"
         + b"<p>" + "澄览 heavy page text 文字 ".encode() * 40 + b"</p>" * 60 + b"</div>")


# A link over the view's top half that opens a window of its own.
OPENS_A_WINDOW = (b"<a href='/popup-target?via=link' target=_blank"
                  b" style='position:fixed;left:0;top:0;width:100%;height:50%'>window</a>")


# The same link to a page with a background colour of its own (popup-target's is white),
# so that a watcher of the screen can tell when the new window shows it.
OPENS_A_COLOURED_WINDOW = OPENS_A_WINDOW.replace(b"/popup-target?via=link", b"/opened-window")


def extra_for(path):
    """What the plain test page carries for the address."""
    if "pagewindow" in path:
        return OPENS_A_WINDOW
    if "colouredwindow" in path:
        return OPENS_A_COLOURED_WINDOW
    if "crosssite" in path:
        return CROSS_SITE_FRAME
    if "heavy" in path:
        return HEAVY
    if "keepescape" in path:
        return KEEPS_ESCAPE
    if "browserduties" in path:
        return BROWSER_DUTIES
    if "browserwindow" in path:
        return OPENS_A_BROWSER_WINDOW
    return b""


def filling(style):
    """An element's style that fills the width of the view."""
    return f"position:fixed;left:0;width:100%;{style}"


# Two big targets that fill the view: a link opening a new window (top half) and a
# button whose click handler opens one (bottom half), so a click anywhere hits one.
CLICK_TARGETS = (f"<a id=link href='/popup-target?via=link' target=_blank style='{filling('top:0;height:50%;background:#cde')}'>"
                 f"link</a><button id=button onclick=\"window.open('/popup-target?via=button')\" "
                 f"style='{filling('top:50%;height:50%')}'>button</button>")
HANG_ONCE_SHOWN = ("addEventListener('load', function () {{ {guard}"
                   " setTimeout(function () {{ document.title = 'hanging'; for(;;){{}} }}, 300); }});")

PAGES = {
    # Hangs while the page loads: it commits, its load never finishes.
    "/hang-load": page("hang-load", script="for(;;){}"),
    # Shown first, hangs a moment after.
    "/hang-shown": page("hang-shown", script=HANG_ONCE_SHOWN.format(guard="")),
    # Hangs once shown, but only the first time in a tab: loaded again, it stays well.
    "/hang-first": page("hang-first", script=HANG_ONCE_SHOWN.format(
        guard="if (sessionStorage.getItem('hung')) return; sessionStorage.setItem('hung', '1');")),
    # Dialogs; each writes the answer it got into its title.
    "/alert-once": page("alert-once", script="setTimeout(function () { alert('一次'); document.title = 'alerted'; }, 100);"),
    "/alert-markup": page("alert-markup", script="setTimeout(function () {"
                          " alert('<b>粗</b> & <i>斜</i>'); document.title = 'alerted'; }, 100);"),
    "/alert-loop": page("alert-loop", script="setTimeout(function () { for (var i = 1;; ++i) alert('第 ' + i + ' 次'); }, 100);"),
    "/confirm": page("confirm", script="setTimeout(function () { document.title = 'confirm:' + confirm('继续吗?'); }, 100);"),
    "/prompt": page("prompt", script="setTimeout(function () {"
                    " document.title = 'prompt:' + prompt('你的名字?', '默认'); }, 100);"),
    # Asks before being left (a browser asks only after the user touched the page): a
    # button to touch in the top half, a link away in the bottom half.
    "/beforeunload": page("beforeunload", body=f"<button style='{filling('top:0;height:50%')}'>touch</button>"
                          f"<a href='/v?word=away' style='{filling('top:50%;height:50%;background:#cde')}'>away</a>",
                          script="addEventListener('beforeunload', function (e) {"
                          " e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });"),
    # Sixty windows at once, with no click.
    "/storm": page("storm", script="var opened = 0; for (var i = 0; i < 60; ++i)"
                   " if (window.open('/popup-target?via=storm&n=' + i)) ++opened;"
                   " document.title = 'storm:' + opened;"),
    # Click targets; the script tries both without a click first.
    "/popups": page("popups", body=CLICK_TARGETS,
                    script="addEventListener('load', function () {"
                    " document.getElementById('link').click(); window.open('/popup-target?via=script'); });"),
    "/popup-target": page("popup-target"),
    # A window that asks to be closed once loaded.
    "/closes-itself": page("closes-itself", script="setTimeout(function () { window.close(); }, 200);"),
    # Storms of the pane's own questions, raised by script without a click. (Each on a
    # host of its own in the tests: a storm may go on after its pane has gone.)
    "/print-storm": page("print-storm", script="var calls = 0; setInterval(function () { ++calls; window.print(); }, 300);"),
    # A download link clicked every 150 ms, a file of its own each time, each coming
    # slowly enough to be still arriving while the next ones are asked for.
    "/download-storm": page("download-storm", script="var n = 0; setInterval(function () {"
                            " var a = document.createElement('a'); a.download = 'storm-' + n + '.bin';"
                            " a.href = '/attach/storm-' + n++ + '.bin?size=2000000&delay=0.05';"
                            " document.body.appendChild(a); a.click(); a.remove(); }, 150);"),
    # An image and a fetch every 200 ms, each answered 401 (see /auth/ below).
    "/auth-storm": page("auth-storm", script="var n = 0; setInterval(function () { ++n;"
                        " new Image().src = '/auth/storm-image?' + n; fetch('/auth/storm-fetch?' + n); }, 200);"),
}

def titled_once_loaded(title, body=""):
    """A page whose title comes with its load event, no sooner: a window showing the title
    has the page loaded (and a reload button that no longer stops)."""
    return (f"<!doctype html><html><head><meta charset='utf-8'></head><body style='margin:0'><p>{title}</p>{body}"
            f"<script>addEventListener('load', function () {{ document.title = '{title}'; }});</script>"
            "</body></html>").encode()


FIXTURES = {
    # A counter that keeps running, so a test can see the page was never reloaded.
    "fullscreen": page("full screen", "<div id=box style='background:#8c8;height:100px'>box</div>"
                       f"<button id=go onclick='box.requestFullscreen()' style='{filling('top:0;height:100%;opacity:0.01')}'>go</button>",
                       "var ticks = 0; setInterval(function () { ticks++; }, 50);"),
    "find": page("find", "<p>苹果 apple Apple APPLE</p><p>apple pie</p><p>苹果树</p>"),
    "keys": page("keys", "<input id=box>", "var seen = [];"
                 " addEventListener('keydown', function (e) { seen.push(e.key); }, true);"),
    "takes-ctrl-f": page("takes ctrl f", script="addEventListener('keydown', function (e) {"
                         " if (e.ctrlKey && e.key === 'f') e.preventDefault(); });"),
    "print": page("print", "<h1>打印测试 print test</h1>" + "<p>line</p>" * 80),
    # A page window's own way: the first page links to the second over the view's top
    # half (the bottom half takes clicks that go nowhere).
    "window-first": titled_once_loaded("第一页", f"<a href='/page/window-second' "
                                       f"style='{filling('top:0;height:50%;background:#cde')}'>第二页</a>"),
    "window-second": titled_once_loaded("第二页"),
    "links": page("links", "<a id=attachment href='/attach/%E6%8A%A5%E5%91%8A.txt?size=3000'>附件</a> "
                  "<img id=img src='/files/pixel.png' width=60 height=60>"),
}

# What a host's tunnel gets instead of TLS that verifies, by the first label of its name.
TLS_FAULTS = {
    "notls": "refused",        # no tunnel: 502, as when the host refuses port 443
    "reset": "reset",          # the tunnel opens, and the connection is reset at once
    "cleartext": "cleartext",  # the tunnel opens to a server that speaks plain HTTP
    "silent": "silent",        # the tunnel opens, and nothing ever answers
    "untrusted": "untrusted",  # a certificate from an authority nobody trusts
    "wrongname": "wrongname",  # a trusted certificate, for another name
    "toplain": "toplain",      # TLS that verifies, whose every answer redirects to plain HTTP
}


def start_in(session, log_path, *extra, wait=30):
    """This server, started as a process of `session` (an X or sway session of the test
    kit) and speaking TLS with an authority made in the session's folder: (port,
    authority) once it listens."""
    port_file = os.path.join(session.tmp, "port")
    authority = test_ca.make(os.path.join(session.tmp, "ca"))
    session.start("server", [sys.executable, os.path.abspath(__file__), "--log", log_path, "--port-file", port_file,
                             "--lifetime", "300", "--ca", authority, *extra])
    deadline = time.monotonic() + wait
    while not os.path.exists(port_file):
        if time.monotonic() > deadline:
            raise RuntimeError(f"the recording server wrote no port within {wait} s:\n{session.output('server')}")
        time.sleep(0.05)
    with open(port_file) as f:
        return int(f.read()), authority


def engine_flags(port):
    """The web engine's flags that send its traffic to the server on `port`."""
    return f"--proxy-server=http://127.0.0.1:{port} --proxy-bypass-list=<-loopback> --disable-gpu"


def tls_fault(host):
    """What the host's tunnel gets instead of TLS that verifies, or None."""
    label = host.split(".", 1)[0]
    return next((fault for prefix, fault in TLS_FAULTS.items() if label.startswith(prefix)), None)


def fetched(address):
    """An http:// address as the pane fetches it from this server (with --ca), and shows
    it: over TLS, as https://, from every host but those named after a fault of TLS."""
    host = urllib.parse.urlsplit(address).hostname
    return address if tls_fault(host) else "https://" + address[len("http://"):]


USER, PASSWORD = "user", "password"
PROXY_USER, PROXY_PASSWORD = "proxyuser", "proxypass"
MIME = {
    ".pdf": "application/pdf",
    ".doc": "application/msword",
    ".ppt": "application/vnd.ms-powerpoint",
    ".xls": "application/vnd.ms-excel",
    ".xlsx": "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    ".zip": "application/zip",
    ".png": "image/png",
}
PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")


def minimal_pdf(text="chenglan pdf"):
    """One A4 page with a line of text, offsets computed so that any reader accepts it."""
    stream = f"BT /F1 24 Tf 72 720 Td ({text}) Tj ET".encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def pattern(size):
    """The bytes of an attachment: a test computes them again to check a saved file."""
    return bytes(i % 251 for i in range(size))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--garbage", action="store_true", help="answer with bytes that are not HTTP")
    parser.add_argument("--timestamps", action="store_true", help="start each line with the time of arrival")
    parser.add_argument("--headers", help="also log each request's Accept-Language to this file")
    parser.add_argument("--ca", help="speak TLS with certificates of this authority (test_ca.make)")
    parser.add_argument("--page", help="answer any other address with this HTML file in place of the test page")
    args = parser.parse_args()
    lock = threading.Lock()
    certificates = test_ca.Certificates(args.ca) if args.ca else None
    stand_in = open(args.page, "rb").read() if args.page else None

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"
        tls_host = None  # the host whose tunnel the request came through, if TLS

        def log_message(self, *unused):
            pass

        @property
        def address(self):
            """What was asked for: a proxy is given the whole address, a server in a
            tunnel only the path."""
            return f"https://{self.tls_host}{self.path}" if self.tls_host else self.path

        def record(self):
            stamp = f"{time.monotonic():.6f} " if args.timestamps else ""
            with lock:
                with open(args.log, "a", encoding="utf-8", errors="replace") as log:
                    log.write(f"{stamp}{self.command} {self.address}\n")
                if args.headers:
                    with open(args.headers, "a", encoding="utf-8", errors="replace") as log:
                        log.write(f"{self.command} {self.address}\t{self.headers.get('Accept-Language', '')}\n")

        def send(self, status, body, content_type="text/html; charset=utf-8", headers=()):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def signed_in(self, header, user, password):
            value = self.headers.get(header, "")
            try:
                return value.startswith("Basic ") and base64.b64decode(value[6:]).decode() == f"{user}:{password}"
            except ValueError:
                return False

        def attachment(self, path, query):
            name = urllib.parse.unquote(path.rsplit("/", 1)[-1])
            size = int(query.get("size", ["1024"])[0])
            delay = float(query.get("delay", ["0"])[0])
            ascii_name = name.encode("ascii", "replace").decode().replace("?", "_")
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.send_header("Content-Disposition", f"attachment; filename=\"{ascii_name}\"; "
                             f"filename*=UTF-8''{urllib.parse.quote(name)}")
            self.end_headers()
            body = pattern(size)
            end = size // 2 if "fail" in query else size
            for start in range(0, end, 65536):
                self.wfile.write(body[start:min(start + 65536, end)])
                self.wfile.flush()
                if delay:
                    time.sleep(delay)
            if "fail" in query:
                self.connection.shutdown(2)
                self.close_connection = True

        def choose(self):
            address = urllib.parse.urlsplit(self.path)
            path, query = address.path, urllib.parse.parse_qs(address.query)
            if self.tls_host and tls_fault(self.tls_host) == "toplain":
                self.send(301, b"", headers=[("Location", f"http://{self.tls_host}{self.path}")])
            elif path.startswith("/proxyauth/") and not self.tls_host and not self.signed_in_to_proxy():
                self.ask_for_proxy_sign_in()
            elif path.startswith("/auth/") and not self.signed_in("Authorization", USER, PASSWORD):
                self.send(401, page("未登录", "需要登录"), headers=[("WWW-Authenticate", 'Basic realm="chenglan test"')])
            elif path.startswith("/attach/"):
                self.attachment(path, query)
            elif path.startswith("/files/"):
                extension = os.path.splitext(path)[1].lower()
                body = {".pdf": minimal_pdf(), ".png": PNG}.get(extension, pattern(2048))
                self.send(200, body, MIME.get(extension, "application/octet-stream"))
            elif path == "/html":  # a test's own page
                self.send(200, query["body"][0].encode(), headers=[("Cache-Control", "no-store")])
            elif path.startswith("/page/") and path[6:] in FIXTURES:
                self.send(200, FIXTURES[path[6:]], headers=[("Cache-Control", "no-store")])
            elif path == "/slow":
                time.sleep(int(query.get("ms", ["5000"])[0]) / 1000)
                self.send(200, page("slow"))
            elif path in PAGES:
                self.send(200, PAGES[path])
            elif stand_in:
                self.send(200, stand_in, headers=[("Cache-Control", "no-store")])
            else:
                self.send(200, pages.page(self.address, extra_for(self.path)))

        def answer(self):
            self.record()
            try:
                self.rfile.read(int(self.headers.get("Content-Length") or 0))  # a form's, before the next request
                if args.garbage:
                    self.wfile.write(b"\x00\xff garbage \x01\x02\r\n\r\n")
                    return
                self.choose()
            except OSError:  # a broken pipe, a reset, a TLS connection cut
                self.close_connection = True  # the engine gave up on this page for a newer one

        do_GET = answer
        do_POST = answer
        do_HEAD = answer

        def signed_in_to_proxy(self):
            return self.signed_in("Proxy-Authorization", PROXY_USER, PROXY_PASSWORD)

        def ask_for_proxy_sign_in(self):
            self.send(407, page("proxy", "需要代理登录"), headers=[("Proxy-Authenticate", 'Basic realm="chenglan proxy"')])

        def do_CONNECT(self):
            self.record()
            host = self.path.rsplit(":", 1)[0]
            fault = tls_fault(host) if certificates and not args.garbage else "refused"
            if fault == "refused":
                self.send_response(502)
                self.end_headers()
                return
            if host.startswith("proxied") and not self.signed_in_to_proxy():
                self.ask_for_proxy_sign_in()
                return
            self.send_response(200, "Connection established")
            self.end_headers()
            self.wfile.flush()
            self.close_connection = True
            tunnel = self.connection
            if fault == "reset":
                tunnel.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            elif fault == "silent":
                tunnel.settimeout(args.lifetime)
                try:
                    while tunnel.recv(4096):
                        pass
                except OSError:
                    pass
            elif fault == "cleartext":
                tunnel.recv(4096)
                tunnel.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            else:
                authority = "untrusted" if fault == "untrusted" else "trusted"
                name = "another-name.test" if fault == "wrongname" else host
                try:
                    secure = certificates.context(host, authority, name).wrap_socket(tunnel, server_side=True)
                except OSError:
                    return  # the engine would not have the certificate
                TlsHandler(secure, self.client_address, self.server, host)

    class TlsHandler(Handler):
        """The same pages from inside a tunnel, the connection kept for further requests."""
        protocol_version = "HTTP/1.1"

        def __init__(self, secure, client_address, server, host):
            self.tls_host = host
            try:
                super().__init__(secure, client_address, server)
            except OSError:
                pass  # the engine dropped the connection

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, args.port_file)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
