#!/usr/bin/env python3
"""Start-up, keystroke-to-request, paint and memory of the real 澄览 beside a plain
Chromium and a bare Qt WebEngine window, all run as a normal user with their sandboxes
on (as root, as the tests' user: test_user.py), under one Xvfb with all web traffic
routed to a local stamping server that speaks TLS for every host (with a test
authority that the browsers' HOME trusts); and 澄览 once more against a web where no
host speaks TLS (every tunnel refused), as the web 澄览 met before it tried TLS first.
Then, in runs of their own, a click on a target=_blank link to the new window's page
painted, in 澄览 and in Chromium.

Usage: browser_bench.py --chenglan PATH --mapwait PATH --paint-wait PATH --bare PATH
                        [--chromium PATH] [--runs N] [--events-json FILE] [--json FILE]
                        [--page-window-only]

Paint is read from the screen: the time a pixel of the page area takes the colour of
the page asked for (each address of the server has a background colour of its own),
read from the X server by paint_wait.

Times are CLOCK_MONOTONIC throughout (time.monotonic() here, clock_gettime in the map
waiter, time.monotonic() in the server), so they subtract across processes. Prints the
figures of each run as it goes and a table at the end. Every wait has a deadline, and
every process started is stopped at the end, on failure and on Ctrl-C too.
"""
import argparse
import json
import os
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, os.pardir, "tests", "support")
RECORDING_SERVER = os.path.join(SUPPORT, "recording_server.py")
sys.path.insert(0, SUPPORT)
from x_session import WAIT, Failure, Session, wait_until  # noqa: E402
import endpoints  # noqa: E402
import pages  # noqa: E402
import recording_server  # noqa: E402
import test_ca  # noqa: E402
import test_user  # noqa: E402
try:
    import websocket  # Debian's python3-websocket, for Chromium's DevTools protocol
except ImportError:  # a python3 that is not Debian's does not search Debian's packages
    sys.path.append("/usr/lib/python3/dist-packages")
    import websocket  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
UNIT = WIDTH // 13
BUTTON_Y = 24 + 24 // 2
EXPECTED = endpoints.Expected(endpoints.hosts())  # the benchmark builds with the default table
START_ADDRESS = EXPECTED.start_page()
START_HOST = EXPECTED.hosts["BaiduVideoSearch"]
SETTLE = 1.5          # after a page's request, before reading memory: the page renders meanwhile
SEARCHES = 100        # button searches before memory is read again, twice over
KEYS = 5              # single keystrokes after idle, each waited for until its page is painted
IDLE = 0.5            # between them
# A pixel of the page's background, in the pane and in the other browsers' windows
# (each at the screen's origin, as large as the screen), away from the page's text.
PAGE_PIXEL = (WIDTH // 2, HEIGHT - 200)
BUTTONS = {0: "百度", 1: "谷歌"}  # button index in the bar -> the service it searches
HEAVY = "heavy"  # the keyword whose page is heavy: text and eight frames from other sites
KEYWORD_BOX = (UNIT + 5 * UNIT // 2, 12)


def as_is(address):
    return address


def either_scheme(address):
    """A browser that may try TLS first: the address over http:// or over https://."""
    return [f"GET {address}", f"GET https://{address[len('http://'):]}"]


class RequestLog:
    """The server's log: lines of '<monotonic> <method> <target>'."""

    def __init__(self, path):
        self.path = path

    def entries(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        out = []
        for line in text.split("\n")[:-1]:  # the last piece may be half written
            stamp, _, request = line.partition(" ")
            out.append((float(stamp), request))
        return out

    def mark(self):
        return len(self.entries())

    def wait_for(self, request, since, timeout=WAIT):
        """Waits for the request among the entries after index since; returns (time, index)."""
        stamp, index, _ = self.wait_for_any([request], since, timeout)
        return stamp, index

    def wait_for_any(self, requests, since, timeout=WAIT):
        """Waits for the first of the requests after index since; returns (time, index, request)."""
        def probe():
            for i, (stamp, seen) in enumerate(self.entries()[since:], since):
                if seen in requests:
                    return (stamp, i, seen)
            return None
        return wait_until(f"request {requests!r}", probe, timeout, poll=0.002)

    def tunnels(self, since):
        """The tunnels asked for after index since: (time, host) each."""
        return [(stamp, seen.split()[1].rsplit(":", 1)[0]) for stamp, seen in self.entries()[since:]
                if seen.startswith("CONNECT ")]

    def first_matching(self, predicate, since):
        for stamp, seen in self.entries()[since:]:
            if predicate(seen):
                return stamp
        return None


class MapWaiter:
    """The xcb map waiter, listening before the program starts."""

    def __init__(self, session, mapwait, criterion):
        env = dict(os.environ, DISPLAY=session.display)
        self.proc = subprocess.Popen([mapwait, *criterion, "--timeout", str(WAIT)], stdout=subprocess.PIPE,
                                     env=env, start_new_session=True, text=True)
        session.processes.append(self.proc)
        self.session = session
        if self.line() != "ready":
            raise Failure("the map waiter did not start")

    def line(self):
        ready, _, _ = select.select([self.proc.stdout], [], [], WAIT)
        if not ready:
            raise Failure("the map waiter said nothing")
        return self.proc.stdout.readline().strip()

    def mapped(self):
        """(monotonic time of the map, window id)"""
        words = self.line().split(" ", 3)
        self.proc.wait(timeout=WAIT)
        self.session.processes.remove(self.proc)
        if len(words) < 3 or words[0] != "mapped":
            raise Failure("no window was mapped in time")
        return float(words[1]), words[2]


def marked_processes(marker):
    """Processes whose command line names the marker: helpers that left the session."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and marker in open(f"/proc/{entry}/cmdline", "rb").read().decode(errors="replace"):
                found.append(int(entry))
        except (FileNotFoundError, ProcessLookupError):
            continue
    return found


def process_tree_memory(leader, marker=None):
    """RSS and PSS summed over every process of the leader's session, and those naming
    the marker, in bytes."""
    rss = pss = count = 0
    marked = set(marked_processes(marker)) if marker else set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) != leader and int(entry) not in marked:  # fields[3]: the session id
                continue
            with open(f"/proc/{entry}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1]) * 1024
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1]) * 1024
            count += 1
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            continue  # gone meanwhile
    return {"rss": rss, "pss": pss, "processes": count}


class Web:
    """A stamping server, and the engine flags that route a browser's traffic to it: one
    that speaks TLS for every host, with the authority given, or one that refuses every
    tunnel, as a web without TLS."""

    def __init__(self, session, name, authority=None):
        log_path = os.path.join(session.tmp, f"{name}.log")
        port_file = os.path.join(session.tmp, f"{name}.port")
        open(log_path, "w").close()
        session.start(f"server-{name}", [sys.executable, RECORDING_SERVER, "--timestamps", "--log", log_path,
                                         "--port-file", port_file, "--lifetime", "1800"]
                      + (["--ca", authority] if authority else []))
        wait_until(f"the stamping server ({name})", lambda: os.path.exists(port_file))
        self.log = RequestLog(log_path)
        self.flags = (f"--proxy-server=http://127.0.0.1:{open(port_file).read().strip()} "
                      "--proxy-bypass-list=<-loopback> --disable-gpu")
        # What 澄览 asks this web for: over TLS where it speaks it.
        self.fetched = recording_server.fetched if authority else as_is


def painted(session, address, what):
    """When the page of the address shows at PAGE_PIXEL."""
    when = session.painted(*PAGE_PIXEL, pages.colour_of(address))
    if when is None:
        raise Failure(f"{what}: the page {address} was never painted")
    return when


def single_keys(session, log, keyword, since, fetched):
    """KEYS keystrokes, each after the engine went quiet: (keystroke -> request,
    request -> painted, keystroke -> painted) for each, the last keyword and log index."""
    timings = []
    for n in range(KEYS):
        time.sleep(IDLE)
        key = "xyzuv"[n % 5]
        keyword += key
        address = fetched(EXPECTED.live_search(keyword))
        # Sent once xdotool is back: it has handed the key to the X server by then.
        session.x("xdotool", "type", "--delay", "0", key)
        sent = time.monotonic()
        arrived, index = log.wait_for(f"GET {address}", since)
        shown = painted(session, address, "a live search")
        timings.append((arrived - sent, shown - arrived, shown - sent))
        since = index + 1
    return timings, keyword, since


def run_chenglan(session, args, web, env, run):
    log, fetched = web.log, web.fetched
    waiter = MapWaiter(session, args.mapwait, ["--title", "澄览"])
    since = first = log.mark()
    t0 = time.monotonic()
    program = session.start(f"chenglan{run}", test_user.command([args.chenglan]),
                            env=dict(env, QTWEBENGINE_CHROMIUM_FLAGS=web.flags))
    try:
        mapped, window = waiter.mapped()
        requested, _ = log.wait_for(f"GET {fetched(START_ADDRESS)}", since)
        shown = painted(session, fetched(START_ADDRESS), "the start page")
        figures = {"mapped_ms": (mapped - t0) * 1000, "request_ms": (requested - t0) * 1000,
                   "painted_ms": (shown - t0) * 1000}
        # The start page's tunnel: opened for TLS (the handshake follows), or refused (the
        # plain request follows).
        tunnel = next(stamp for stamp, host in log.tunnels(since) if host == START_HOST)
        figures["tunnel_to_request_ms"] = (requested - tunnel) * 1000

        time.sleep(SETTLE)
        figures["mem_start"] = process_tree_memory(program.pid)

        # Keystroke to request: the keyword box has the focus from the start.
        keyword = f"kw{run:02d}abcdefghijklmnop"[:20]
        session.focus(window)
        since = log.mark()
        sending = time.monotonic()
        session.x("xdotool", "type", "--delay", "0", keyword)
        sent = time.monotonic()
        arrived, index = log.wait_for(f"GET {fetched(EXPECTED.live_search(keyword))}", since)
        figures["keystroke_to_request_ms"] = (arrived - sent) * 1000
        figures["typing_ms"] = (sent - sending) * 1000
        painted(session, fetched(EXPECTED.live_search(keyword)), "the typed keyword's search")

        # Single keys once the engine has gone quiet: to the request, and to the page on the screen.
        timings, keyword, since = single_keys(session, log, keyword, index + 1, fetched)
        figures["keys"] = [[t * 1000 for t in timing] for timing in timings]

        # Searches alternate between the first two buttons, each waited for at the server;
        # memory is read after each hundred.
        for hundred in ("mem_searches", "mem_searches2"):
            for n in range(SEARCHES):
                button = (n + 1) % 2
                session.x("xdotool", "mousemove", "--sync", str(button * UNIT + UNIT // 2), str(BUTTON_Y),
                          "click", "1")
                _, index = log.wait_for(f"GET {fetched(EXPECTED.search(BUTTONS[button], keyword))}", since,
                                        timeout=20)
                since = index + 1
            time.sleep(SETTLE)
            figures[hundred] = process_tree_memory(program.pid)

        # The heavy page, typed: its frames each in a renderer of their own.
        session.click(*KEYWORD_BOX, window=window)
        session.x("xdotool", "key", "ctrl+a")
        session.x("xdotool", "type", "--delay", "0", HEAVY)
        log.wait_for(f"GET {fetched(EXPECTED.live_search(HEAVY))}", since)
        painted(session, fetched(EXPECTED.live_search(HEAVY)), "the heavy page")
        time.sleep(SETTLE)
        figures["mem_heavy"] = process_tree_memory(program.pid)
        if program.poll() is not None:
            raise Failure(f"chenglan ended early with code {program.returncode}")
        hosts = [host for _, host in log.tunnels(first)]
        figures["tunnels_per_host"] = max(hosts.count(host) for host in set(hosts))
        return figures
    finally:
        session.stop(program)


def run_bare(session, args, web, env, run, label, extra_env):
    """The bare Qt WebEngine window, which asks for plain HTTP as it is told: start page
    and single keys, as 澄览's."""
    log = web.log
    waiter = MapWaiter(session, args.mapwait, ["--title", "bare"])
    since = log.mark()
    prefix = EXPECTED.live_search("")
    t0 = time.monotonic()
    program = session.start(f"{label}{run}",
                            test_user.command([args.bare, START_ADDRESS, prefix, str(WIDTH), str(HEIGHT)]),
                            env={**env, "QTWEBENGINE_CHROMIUM_FLAGS": web.flags, **extra_env})
    try:
        mapped, window = waiter.mapped()
        requested, since = log.wait_for(f"GET {START_ADDRESS}", since)
        shown = painted(session, START_ADDRESS, f"{label}'s start page")
        figures = {"mapped_ms": (mapped - t0) * 1000, "request_ms": (requested - t0) * 1000,
                   "painted_ms": (shown - t0) * 1000}
        time.sleep(SETTLE)
        figures["mem_start"] = process_tree_memory(program.pid)
        session.focus(window)
        timings, _, since = single_keys(session, log, "", since + 1, as_is)
        figures["keys"] = [[t * 1000 for t in timing] for timing in timings]
        session.x("xdotool", "key", "ctrl+a")
        session.x("xdotool", "type", "--delay", "0", HEAVY)
        log.wait_for(f"GET {EXPECTED.live_search(HEAVY)}", since)
        painted(session, EXPECTED.live_search(HEAVY), f"{label}'s heavy page")
        time.sleep(SETTLE)
        figures["mem_heavy"] = process_tree_memory(program.pid)
        if program.poll() is not None:
            raise Failure(f"{label} ended early with code {program.returncode}")
        return figures
    finally:
        session.stop(program)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def devtools_page(port):
    """Chromium's page, driven through its DevTools protocol on the port."""
    def page_socket():
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json", timeout=5) as answer:
            targets = json.load(answer)
        return next((t["webSocketDebuggerUrl"] for t in targets if t.get("type") == "page"), None)

    return websocket.create_connection(wait_until("Chromium's DevTools", page_socket), timeout=WAIT)


def chromium_navigates(devtools, log, address, since, ident, shown):
    """Page.navigate to the address: (sent, its request's arrival and index, painted);
    shown(target as requested) waits for the page on the screen."""
    sent = time.monotonic()
    devtools.send(json.dumps({"id": ident, "method": "Page.navigate", "params": {"url": address}}))
    arrived, index, request = log.wait_for_any(either_scheme(address), since)
    painted_at = shown(request.split(" ", 1)[1])
    devtools.recv()  # the navigation's answer, long since sent
    return sent, arrived, index, painted_at


def chromium_keys(devtools, log, shown):
    """KEYS live searches through Page.navigate, each once the engine went quiet: the
    timings as single_keys gives them, and the log index after the last."""
    keyword, timings, since = "", [], log.mark()
    for n in range(KEYS):
        time.sleep(IDLE)
        keyword += "xyzuv"[n % 5]
        sent, arrived, index, shown_at = chromium_navigates(devtools, log, EXPECTED.live_search(keyword), since,
                                                            n + 1, shown)
        timings.append((arrived - sent, shown_at - arrived, shown_at - sent))
        since = index + 1
    return timings, since


class Chromium:
    """Chromium as an app window on the address, as large as the screen at its origin as
    澄览's window, with a profile of its own and DevTools on loopback; stop() ends it."""

    def __init__(self, session, args, web, env, name, address):
        self.session = session
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=session.tmp)
        test_user.give(self.profile)
        # Its crash handler keeps a database under the configuration folder, and leaves the
        # browser's session: both stay in the run's own folder, which also names them.
        env = dict(env, QTWEBENGINE_CHROMIUM_FLAGS=web.flags, XDG_CONFIG_HOME=os.path.join(self.profile, "config"),
                   XDG_CACHE_HOME=os.path.join(self.profile, "cache"))
        self.port = free_port()
        argv = [args.chromium, f"--app={address}", f"--user-data-dir={self.profile}", *web.flags.split(),
                "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--window-position=0,0", f"--window-size={WIDTH},{HEIGHT}", f"--remote-debugging-port={self.port}"]
        self.started = time.monotonic()
        self.process = session.start(name, test_user.command(argv), env=env)

    def stop(self):
        self.session.stop(self.process)
        for pid in marked_processes(self.profile):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)


def run_chromium(session, args, web, env, run):
    log = web.log
    waiter = MapWaiter(session, args.mapwait, ["--min-size", "200"])
    since = log.mark()
    chromium = Chromium(session, args, web, env, f"chromium{run}", START_ADDRESS)
    t0, browser, profile, port = chromium.started, chromium.process, chromium.profile, chromium.port
    try:
        mapped, _ = waiter.mapped()
        requested, _, request = log.wait_for_any(either_scheme(START_ADDRESS), since)
        shown = painted(session, request.split(" ", 1)[1], "Chromium's start page")
        figures = {"mapped_ms": (mapped - t0) * 1000, "request_ms": (requested - t0) * 1000,
                   "painted_ms": (shown - t0) * 1000, "start_page": request}
        # Anything for the start page's host, an attempt at https first included.
        first = log.first_matching(lambda r: START_HOST in r.split(" ", 1)[-1], since)
        figures["first_host_ms"] = (first - t0) * 1000
        time.sleep(SETTLE)
        figures["mem_start"] = process_tree_memory(browser.pid, profile)

        # The same searches through DevTools' Page.navigate: to the request, and to the
        # page on the screen.
        devtools = devtools_page(port)
        shown = lambda target: painted(session, target, "Chromium's navigation")
        try:
            timings, since = chromium_keys(devtools, log, shown)
            chromium_navigates(devtools, log, EXPECTED.live_search(HEAVY), since, KEYS + 1, shown)
            time.sleep(SETTLE)
            figures["mem_heavy"] = process_tree_memory(browser.pid, profile)
        finally:
            devtools.close()
        figures["keys"] = [[t * 1000 for t in timing] for timing in timings]
        return figures
    finally:
        chromium.stop()


# A click on a link that opens a window of its own: the recording server's page for this
# keyword holds a target=_blank link over the top half of the page, to a page with a
# background colour of its own.
WINDOW_KEYWORD = "colouredwindow"
OPENED_PATH = "/opened-window"
LINK_POINT = (WIDTH // 2, HEIGHT // 4)  # on the link, in the pane as in Chromium's window
# In the new window's page, below its bar: 澄览 gives the window 3/4 x 17/20 of the
# screen, 1/10 across and 1/20 down; Chromium's fills the screen.
WINDOW_PIXEL = (WIDTH // 2, HEIGHT * 3 // 4)


def opened_address(opener):
    """The address the link of the page at opener (as it was asked for) opens."""
    parts = urllib.parse.urlsplit(opener)
    return f"{parts.scheme}://{parts.netloc}{OPENED_PATH}"


def click_opens_window(session, args, log, opener, what):
    """Clicks the link with xdotool, WINDOW_PIXEL watched from before the click: the times
    from the click to the new window mapped, to its page's request and to that page
    painted; and the window."""
    address = opened_address(opener)
    session.x("xdotool", "mousemove", "--sync", *map(str, LINK_POINT))
    time.sleep(IDLE)  # what the hover sets off (the link's address shown) done before the click
    waiter = MapWaiter(session, args.mapwait, ["--min-size", "200"])
    since = log.mark()
    # Watched from before the click: a watch begun after the window maps could miss the first paint.
    session.painter.stdin.write(f"wait {WINDOW_PIXEL[0]} {WINDOW_PIXEL[1]} {pages.colour_of(address)} {WAIT}\n")
    session.painter.stdin.flush()
    # Without --delay xdotool sleeps 100 ms after the click before it returns.
    session.x("xdotool", "click", "--delay", "0", "1")
    clicked = time.monotonic()  # xdotool has handed the press and the release to the X server
    ready, _, _ = select.select([session.painter.stdout], [], [], 2 * WAIT)
    answer = session.painter.stdout.readline().split() if ready else []
    if answer[:1] != ["painted"]:
        raise Failure(f"{what}: the page {address} was never painted in a window of its own")
    mapped, window = waiter.mapped()
    requested, _ = log.wait_for(f"GET {address}", since)
    left, top, width, height = session.geometry(window)
    if not (left <= WINDOW_PIXEL[0] < left + width and top <= WINDOW_PIXEL[1] < top + height):
        raise Failure(f"{what}: the new window {width}x{height}+{left}+{top} does not hold the pixel watched")
    figures = {"mapped_ms": (mapped - clicked) * 1000, "request_ms": (requested - clicked) * 1000,
               "painted_ms": (float(answer[1]) - clicked) * 1000, "geometry": f"{width}x{height}+{left}+{top}"}
    return figures, window


def run_chenglan_window(session, args, web, env, run):
    """澄览 with the page holding the link in its pane (the keyword typed), and the click."""
    log, fetched = web.log, web.fetched
    waiter = MapWaiter(session, args.mapwait, ["--title", "澄览"])
    since = log.mark()
    program = session.start(f"chenglan-window{run}", test_user.command([args.chenglan]),
                            env=dict(env, QTWEBENGINE_CHROMIUM_FLAGS=web.flags))
    try:
        _, window = waiter.mapped()
        log.wait_for(f"GET {fetched(START_ADDRESS)}", since)
        painted(session, fetched(START_ADDRESS), "the start page")
        session.focus(window)
        opener = fetched(EXPECTED.live_search(WINDOW_KEYWORD))
        session.x("xdotool", "type", "--delay", "0", WINDOW_KEYWORD)
        log.wait_for(f"GET {opener}", since)
        painted(session, opener, "the page with the link")
        time.sleep(SETTLE)
        figures, opened = click_opens_window(session, args, log, opener, "澄览")
        # The program's own window for the page, not some other one.
        title = "\u2068test page\u2069 - 澄览"
        wait_until(f"the new window's title {title!r}",
                   lambda: session.x("xdotool", "getwindowname", opened).strip() == title)
        if program.poll() is not None:
            raise Failure(f"chenglan ended early with code {program.returncode}")
        return figures
    finally:
        session.stop(program)


def run_chromium_window(session, args, web, env, run):
    """Chromium as an app window on the page holding the link, and the click."""
    log = web.log
    since = log.mark()
    opener = EXPECTED.live_search(WINDOW_KEYWORD)
    chromium = Chromium(session, args, web, env, f"chromium-window{run}", opener)
    try:
        _, _, request = log.wait_for_any(either_scheme(opener), since)
        opener = request.split(" ", 1)[1]
        painted(session, opener, "Chromium's page with the link")
        time.sleep(SETTLE)
        figures, _ = click_opens_window(session, args, log, opener, "Chromium")
        return figures
    finally:
        chromium.stop()


def browser_runs(session, args, tls, plain, env):
    """澄览 (over TLS and without), Chromium and the bare windows, interleaved run by run:
    the figures of each run, (ours, ours_plain, theirs, bares)."""
    # The bare window twice: at Qt's defaults, and with Qt Quick's software renderer,
    # which 澄览 chooses where OpenGL has no graphics card behind it.
    # And once more with sites isolated, as 澄览 and Chromium have them: what that costs.
    bare = [("bare", {}), ("bare_software", {"QT_QUICK_BACKEND": "software"}),
            ("bare_isolated", {"QT_QUICK_BACKEND": "software",
                               "QTWEBENGINE_CHROMIUM_FLAGS": tls.flags + " --site-per-process"})]
    # One run of each first, not counted: the files they read are then in the page cache.
    print("warm-up run of each (not counted)", flush=True)
    run_chenglan(session, args, tls, env, 99)
    run_chenglan(session, args, plain, env, 98)
    run_chromium(session, args, tls, env, 99)
    for label, extra in bare:
        run_bare(session, args, tls, env, 99, label, extra)
    ours, ours_plain, theirs, bares = [], [], [], {label: [] for label, _ in bare}
    for run in range(args.runs):  # interleaved, so a slow patch of the machine hits all
        ours.append(run_chenglan(session, args, tls, env, run))
        ours_plain.append(run_chenglan(session, args, plain, env, run))
        theirs.append(run_chromium(session, args, tls, env, run))
        for label, extra in bare:
            bares[label].append(run_bare(session, args, tls, env, run, label, extra))
        o, p, t = ours[-1], ours_plain[-1], theirs[-1]
        key_paint = lambda f: statistics.median(k[1] for k in f["keys"])
        print(f"run {run + 1}: 澄览 mapped {o['mapped_ms']:.0f} ms, request {o['request_ms']:.0f} ms, "
              f"painted {o['painted_ms']:.0f} ms, "
              f"keystroke->request {o['keystroke_to_request_ms']:.1f} ms (typing took {o['typing_ms']:.1f} ms), "
              f"one key: request->painted {key_paint(o):.0f} ms, "
              f"tree PSS {o['mem_start']['pss'] / 2**20:.0f} -> {o['mem_searches']['pss'] / 2**20:.0f} -> "
              f"{o['mem_searches2']['pss'] / 2**20:.0f} MiB "
              f"in {o['mem_start']['processes']}->{o['mem_searches2']['processes']} processes, "
              f"tunnel->start page request {o['tunnel_to_request_ms']:.1f} ms | "
              f"澄览 without TLS: painted {p['painted_ms']:.0f} ms, one key: request->painted {key_paint(p):.0f} ms, "
              f"refused tunnel->plain request {p['tunnel_to_request_ms']:.1f} ms, "
              f"refused tunnels per host {p['tunnels_per_host']} | "
              f"Chromium mapped {t['mapped_ms']:.0f} ms, {t['start_page']} {t['request_ms']:.0f} ms "
              f"(first for the host {t['first_host_ms']:.0f} ms), painted {t['painted_ms']:.0f} ms, "
              f"navigation: request->painted {key_paint(t):.0f} ms, "
              f"tree PSS {t['mem_start']['pss'] / 2**20:.0f} MiB in {t['mem_start']['processes']} processes | "
              + ", ".join(f"{label} painted {bares[label][-1]['painted_ms']:.0f} ms, request->painted "
                          f"{key_paint(bares[label][-1]):.0f} ms" for label, _ in bare), flush=True)
    return ours, ours_plain, theirs, bares


def stats(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values), "runs": values}


def browser_figures(ours, ours_plain, theirs, bares):
    """The figures of browser_runs' runs: median, min, max and the runs of each."""
    def keys(runs, i):  # every single key (or navigation) of every run, pooled
        return [k[i] for f in runs for k in f["keys"]]

    def per_run_ratio(a, b, i):  # the ratio of the two runs' medians, run by run
        return [statistics.median(k[i] for k in x["keys"]) / statistics.median(k[i] for k in y["keys"])
                for x, y in zip(a, b)]

    figures = {
        "chenglan_tls_handshake_ms": stats([o["tunnel_to_request_ms"] for o in ours]),
        "chenglan_plain_painted_ms": stats([p["painted_ms"] for p in ours_plain]),
        "chenglan_plain_fallback_ms": stats([p["tunnel_to_request_ms"] for p in ours_plain]),
        "chenglan_plain_refused_tunnels_per_host": stats([p["tunnels_per_host"] for p in ours_plain]),
        "chenglan_plain_key_request_ms": stats(keys(ours_plain, 0)),
        "chenglan_plain_key_request_painted_ms": stats(keys(ours_plain, 1)),
        "chenglan_plain_key_painted_ms": stats(keys(ours_plain, 2)),
        "ratio_tls_plain_request_painted": stats(per_run_ratio(ours, ours_plain, 1)),
        "ratio_tls_plain_key_painted": stats(per_run_ratio(ours, ours_plain, 2)),
        "chenglan_painted_ms": stats([o["painted_ms"] for o in ours]),
        "chromium_painted_ms": stats([t["painted_ms"] for t in theirs]),
        "ratio_painted": stats([o["painted_ms"] / t["painted_ms"] for o, t in zip(ours, theirs)]),
        "chenglan_key_request_ms": stats(keys(ours, 0)),
        "chenglan_key_request_painted_ms": stats(keys(ours, 1)),
        "chenglan_key_painted_ms": stats(keys(ours, 2)),
        "chromium_navigate_request_ms": stats(keys(theirs, 0)),
        "chromium_navigate_request_painted_ms": stats(keys(theirs, 1)),
        "chromium_navigate_painted_ms": stats(keys(theirs, 2)),
        "ratio_request_painted": stats(per_run_ratio(ours, theirs, 1)),
        "chenglan_pss_searches2_mib": stats([o["mem_searches2"]["pss"] / 2**20 for o in ours]),
        "ratio_pss_start": stats([o["mem_start"]["pss"] / t["mem_start"]["pss"] for o, t in zip(ours, theirs)]),
        "chenglan_mapped_ms": stats([o["mapped_ms"] for o in ours]),
        "chenglan_request_ms": stats([o["request_ms"] for o in ours]),
        "chromium_mapped_ms": stats([t["mapped_ms"] for t in theirs]),
        "chromium_request_ms": stats([t["request_ms"] for t in theirs]),
        "chromium_first_host_ms": stats([t["first_host_ms"] for t in theirs]),
        "ratio_mapped": stats([o["mapped_ms"] / t["mapped_ms"] for o, t in zip(ours, theirs)]),
        "ratio_request": stats([o["request_ms"] / t["request_ms"] for o, t in zip(ours, theirs)]),
        "keystroke_to_request_ms": stats([o["keystroke_to_request_ms"] for o in ours]),
        "chenglan_rss_start_mib": stats([o["mem_start"]["rss"] / 2**20 for o in ours]),
        "chenglan_rss_searches_mib": stats([o["mem_searches"]["rss"] / 2**20 for o in ours]),
        "chromium_rss_start_mib": stats([t["mem_start"]["rss"] / 2**20 for t in theirs]),
        "chenglan_pss_start_mib": stats([o["mem_start"]["pss"] / 2**20 for o in ours]),
        "chenglan_pss_searches_mib": stats([o["mem_searches"]["pss"] / 2**20 for o in ours]),
        "chromium_pss_start_mib": stats([t["mem_start"]["pss"] / 2**20 for t in theirs]),
        "chenglan_pss_heavy_mib": stats([o["mem_heavy"]["pss"] / 2**20 for o in ours]),
        "chromium_pss_heavy_mib": stats([t["mem_heavy"]["pss"] / 2**20 for t in theirs]),
        "ratio_pss_heavy": stats([o["mem_heavy"]["pss"] / t["mem_heavy"]["pss"] for o, t in zip(ours, theirs)]),
        "chenglan_processes_heavy": stats([o["mem_heavy"]["processes"] for o in ours]),
        "chromium_processes_heavy": stats([t["mem_heavy"]["processes"] for t in theirs]),
    }
    for label, runs in bares.items():
        figures[f"{label}_request_ms"] = stats([b["request_ms"] for b in runs])
        figures[f"{label}_painted_ms"] = stats([b["painted_ms"] for b in runs])
        figures[f"{label}_key_request_ms"] = stats(keys(runs, 0))
        figures[f"{label}_key_request_painted_ms"] = stats(keys(runs, 1))
        figures[f"{label}_key_painted_ms"] = stats(keys(runs, 2))
        figures[f"{label}_pss_start_mib"] = stats([b["mem_start"]["pss"] / 2**20 for b in runs])
        figures[f"{label}_pss_heavy_mib"] = stats([b["mem_heavy"]["pss"] / 2**20 for b in runs])
        figures[f"ratio_{label}_request_painted"] = stats(per_run_ratio(runs, theirs, 1))
    return figures


def page_window_runs(session, args, web, env):
    """A link opening a window, clicked in 澄览 and in Chromium, interleaved run by run:
    the figures of each run, (ours, theirs)."""
    print("a link opening a window: warm-up run of each (not counted)", flush=True)
    run_chenglan_window(session, args, web, env, 99)
    run_chromium_window(session, args, web, env, 99)
    ours, theirs = [], []
    for run in range(args.runs):
        ours.append(run_chenglan_window(session, args, web, env, run))
        theirs.append(run_chromium_window(session, args, web, env, run))
        print(f"run {run + 1}: a link opening a window, click -> window mapped, page request, page painted: "
              + " | ".join(f"{name} {f['mapped_ms']:.0f}, {f['request_ms']:.0f}, {f['painted_ms']:.0f} ms "
                           f"(window {f['geometry']})" for name, f in (("澄览", ours[-1]), ("Chromium", theirs[-1]))),
              flush=True)
    return ours, theirs


def page_window_figures(ours, theirs):
    figures = {}
    for name in ("mapped_ms", "request_ms", "painted_ms"):
        figures[f"chenglan_window_{name}"] = stats([o[name] for o in ours])
        figures[f"chromium_window_{name}"] = stats([t[name] for t in theirs])
    figures["ratio_window_painted"] = stats([o["painted_ms"] / t["painted_ms"] for o, t in zip(ours, theirs)])
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--mapwait", required=True, help="chenglan_bench_mapwait")
    parser.add_argument("--paint-wait", required=True, help="paint_wait of the tests")
    parser.add_argument("--bare", required=True, help="chenglan_bench_bare")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--events-json", help="the figures chenglan_bench_events wrote, for the table")
    parser.add_argument("--json", help="write every figure here")
    parser.add_argument("--engine-version", default="", help="the Qt WebEngine 澄览 is built with, e.g. 6.8.2")
    parser.add_argument("--page-window-only", action="store_true",
                        help="only the figures of a link opening a window (to work on them)")
    args = parser.parse_args()
    # A runner's timeout or Ctrl-C unwinds through finally, which stops everything.
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit("browser_bench: terminated"))

    session = Session("chenglan-bench-", screen=(WIDTH, HEIGHT), grace=5)
    try:
        session.start_xvfb()
        session.watch_paint(args.paint_wait)
        authority = test_ca.make(os.path.join(session.tmp, "ca"))
        home = os.path.join(session.tmp, "home")
        test_ca.trust(authority, home)
        tls, plain = Web(session, "tls", authority), Web(session, "plain")
        runtime = os.path.join(session.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        test_user.give(home, runtime)
        os.chmod(session.tmp, 0o755)
        env = dict(test_user.environment(os.environ), DISPLAY=session.display, XDG_RUNTIME_DIR=runtime,
                   LC_ALL="C.UTF-8", HOME=home)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)

        # The start, paint, keystroke and memory figures first; then, in runs of their own,
        # a link opening a window, whose windows so weigh on none of the others.
        measured = None if args.page_window_only else browser_runs(session, args, tls, plain, env)
        windows = page_window_runs(session, args, tls, env)
    except KeyboardInterrupt:
        print("browser_bench: interrupted; stopping everything it started", file=sys.stderr)
        return 130
    except Failure as failure:
        print(f"browser_bench: {failure}", file=sys.stderr)
        session.print_last_lines(sys.stderr)
        return 1
    finally:
        session.close()

    figures = browser_figures(*measured) if measured else {}
    figures.update(page_window_figures(*windows))
    events = {}
    if args.events_json:
        with open(args.events_json) as f:
            events = json.load(f)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"browser": figures, "events": events}, f, indent=1)
    chromium = subprocess.run([args.chromium, "--version"], capture_output=True, text=True).stdout.strip()
    print_table(figures, events, args.runs, args.engine_version, chromium)
    return 0


def print_table(f, events, runs, engine_version, peer):
    rows = []

    def row(name, s, unit, target="", met=None, fmt="{:.1f}"):
        cells = [fmt.format(s["median"]), fmt.format(s["min"]), fmt.format(s["max"])]
        rows.append((name, *(c + unit for c in cells), target, "" if met is None else ("yes" if met else "NO")))

    # Qt WebEngine 6.4's engine paints a page a little behind Chromium's own.
    paint_target = 1.2 if engine_version.startswith("6.4.") else 1.0
    if "chenglan_mapped_ms" in f:
        browser_rows(row, f, events, paint_target)
    page_window_rows(row, f, paint_target)

    def width(text):  # CJK characters take two columns
        return sum(2 if ord(c) > 0x2e80 else 1 for c in text)

    header = ("figure", "median", "min", "max", "target", "met?")
    widths = [max(width(r[i]) for r in rows + [header]) for i in range(6)]
    line = lambda r: "  ".join(c + " " * (w - width(c)) if i == 0 else c.rjust(w) if i < 4 else c.ljust(w)
                               for i, (c, w) in enumerate(zip(r, widths))).rstrip()
    print()
    print(f"Qt WebEngine {engine_version or '(version not given)'} beside {peer or 'Chromium'}")
    print(f"Medians of {runs} runs each (澄览, Chromium and the bare windows interleaved, one warm-up run of each "
          f"not counted); live-search figures pool {KEYS} keys (navigations) a run, ratios are run by run")
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    if "chenglan_mapped_ms" in f:
        browser_notes(f)
    page_window_notes()


def browser_rows(row, f, events, live_target):
    row("澄览: start -> window mapped", f["chenglan_mapped_ms"], " ms", "<= 150 ms",
        f["chenglan_mapped_ms"]["median"] <= 150, "{:.0f}")
    row("澄览: start -> start page request", f["chenglan_request_ms"], " ms", fmt="{:.0f}")
    row("Chromium: start -> window mapped", f["chromium_mapped_ms"], " ms", fmt="{:.0f}")
    row("Chromium: start -> start page request", f["chromium_request_ms"], " ms", fmt="{:.0f}")
    row("ratio 澄览/Chromium: window mapped", f["ratio_mapped"], "", fmt="{:.2f}")
    row("ratio 澄览/Chromium: start page request", f["ratio_request"], "", "<= 1.0",
        f["ratio_request"]["median"] <= 1.0, "{:.2f}")
    row("澄览: start -> start page painted", f["chenglan_painted_ms"], " ms", fmt="{:.0f}")
    row("Chromium: start -> start page painted", f["chromium_painted_ms"], " ms", fmt="{:.0f}")
    row("ratio 澄览/Chromium: start page painted", f["ratio_painted"], "", "<= 1.0",
        f["ratio_painted"]["median"] <= 1.0, "{:.2f}")
    row(f"澄览: live search, keystroke -> request ({KEYS} keys a run)", f["chenglan_key_request_ms"], " ms",
        fmt="{:.1f}")
    row("澄览: live search, request -> painted", f["chenglan_key_request_painted_ms"], " ms", fmt="{:.0f}")
    row("澄览: live search, keystroke -> painted", f["chenglan_key_painted_ms"], " ms", fmt="{:.0f}")
    row("Chromium: Page.navigate -> request", f["chromium_navigate_request_ms"], " ms", fmt="{:.1f}")
    row("Chromium: request -> painted", f["chromium_navigate_request_painted_ms"], " ms", fmt="{:.0f}")
    row("Chromium: Page.navigate -> painted", f["chromium_navigate_painted_ms"], " ms", fmt="{:.0f}")
    row("ratio 澄览/Chromium: request -> painted", f["ratio_request_painted"], "", f"<= {live_target}",
        f["ratio_request_painted"]["median"] <= live_target, "{:.2f}")
    row("澄览 over TLS: tunnel opened -> start page request (the handshake)", f["chenglan_tls_handshake_ms"], " ms",
        fmt="{:.1f}")
    row("澄览, no host speaking TLS: live search, request -> painted", f["chenglan_plain_key_request_painted_ms"],
        " ms", fmt="{:.0f}")
    row("澄览, no host speaking TLS: live search, keystroke -> painted", f["chenglan_plain_key_painted_ms"], " ms",
        fmt="{:.0f}")
    row("ratio 澄览 over TLS/without: live search, request -> painted", f["ratio_tls_plain_request_painted"], "",
        "<= 1.0", f["ratio_tls_plain_request_painted"]["median"] <= 1.0, "{:.2f}")
    row("ratio 澄览 over TLS/without: live search, keystroke -> painted", f["ratio_tls_plain_key_painted"], "",
        fmt="{:.2f}")
    row("澄览, no host speaking TLS: refused tunnel -> plain request (start page)", f["chenglan_plain_fallback_ms"],
        " ms", fmt="{:.1f}")
    row("澄览, no host speaking TLS: refused tunnels a host, in a run (most)",
        f["chenglan_plain_refused_tunnels_per_host"], "", "<= 1",
        f["chenglan_plain_refused_tunnels_per_host"]["max"] <= 1, "{:.0f}")
    row("澄览, no host speaking TLS: start -> start page painted", f["chenglan_plain_painted_ms"], " ms",
        fmt="{:.0f}")
    for label, name in (("bare", "bare Qt WebEngine window"), ("bare_software", "bare window, Qt Quick software"),
                        ("bare_isolated", "bare window, Qt Quick software, sites isolated")):
        row(f"{name}: start -> start page painted", f[f"{label}_painted_ms"], " ms", fmt="{:.0f}")
        row(f"{name}: keystroke -> request", f[f"{label}_key_request_ms"], " ms", fmt="{:.1f}")
        row(f"{name}: request -> painted", f[f"{label}_key_request_painted_ms"], " ms", fmt="{:.0f}")
        row(f"{name}: keystroke -> painted", f[f"{label}_key_painted_ms"], " ms", fmt="{:.0f}")
        row(f"ratio {name}/Chromium: request -> painted", f[f"ratio_{label}_request_painted"], "", fmt="{:.2f}")
        row(f"{name}: tree PSS after start page", f[f"{label}_pss_start_mib"], " MiB", fmt="{:.0f}")
        row(f"{name}: tree PSS on the heavy page", f[f"{label}_pss_heavy_mib"], " MiB", fmt="{:.0f}")
    if events:
        row("keystroke via widgets (10,000)", events["keystroke_widgets"]["us_per_event"], " us", fmt="{:.2f}")
        row("keystroke, handler alone (10,000)", events["keystroke_handler"]["us_per_event"], " us", "< 5 us",
            events["keystroke_handler"]["us_per_event"]["median"] < 5, "{:.2f}")
        row("button press via widgets (1,000)", events["click_widgets"]["us_per_event"], " us", fmt="{:.2f}")
        row("button press, handler alone (1,000)", events["click_handler"]["us_per_event"], " us", fmt="{:.2f}")
        # One page per 1,000 events is the resolution of resident memory: below it is noise.
        for key, name in (("keystroke_widgets", "keystrokes via widgets"), ("keystroke_handler", "keystroke handler"),
                          ("click_widgets", "button presses via widgets"), ("click_handler", "button handler")):
            growth = events[key]["rss_growth_bytes_per_1000"]
            row(f"RSS growth per 1,000 {name}", {k: growth[k] / 1024 for k in ("median", "min", "max")}, " KiB",
                "<= 4 KiB (1 page)", growth["median"] <= 4096, "{:+.1f}")
    row("keystroke -> request (20 chars, --delay 0)", f["keystroke_to_request_ms"], " ms", fmt="{:.1f}")
    chromium = f["chromium_rss_start_mib"]["median"]
    row("澄览 tree RSS after start page", f["chenglan_rss_start_mib"], " MiB", "<= Chromium's",
        f["chenglan_rss_start_mib"]["median"] <= chromium, "{:.0f}")
    row(f"澄览 tree RSS after {SEARCHES} searches", f["chenglan_rss_searches_mib"], " MiB", "<= Chromium's",
        f["chenglan_rss_searches_mib"]["median"] <= chromium, "{:.0f}")
    row("Chromium tree RSS after start page", f["chromium_rss_start_mib"], " MiB", fmt="{:.0f}")
    row("澄览 tree PSS after start page", f["chenglan_pss_start_mib"], " MiB", fmt="{:.0f}")
    row(f"澄览 tree PSS after {SEARCHES} searches", f["chenglan_pss_searches_mib"], " MiB", fmt="{:.0f}")
    # Levelled off: the second hundred searches add less than a twentieth.
    row(f"澄览 tree PSS after {2 * SEARCHES} searches", f["chenglan_pss_searches2_mib"], " MiB",
        f"<= {SEARCHES} searches' + 5 %",
        f["chenglan_pss_searches2_mib"]["median"] <= 1.05 * f["chenglan_pss_searches_mib"]["median"], "{:.0f}")
    row("Chromium tree PSS after start page", f["chromium_pss_start_mib"], " MiB", fmt="{:.0f}")
    row("ratio 澄览/Chromium: tree PSS after start page", f["ratio_pss_start"], "", "<= 0.8",
        f["ratio_pss_start"]["median"] <= 0.8, "{:.2f}")
    row("澄览 tree PSS on the heavy page", f["chenglan_pss_heavy_mib"], " MiB", fmt="{:.0f}")
    row("Chromium tree PSS on the heavy page", f["chromium_pss_heavy_mib"], " MiB", fmt="{:.0f}")
    row("ratio 澄览/Chromium: tree PSS on the heavy page", f["ratio_pss_heavy"], "", fmt="{:.2f}")
    row("澄览: processes on the heavy page", f["chenglan_processes_heavy"], "", fmt="{:.0f}")
    row("Chromium: processes on the heavy page", f["chromium_processes_heavy"], "", fmt="{:.0f}")


def browser_notes(f):
    print("Start: just before the launcher spawns the process. Window mapped: the X server's MapNotify, heard by an "
          "xcb client listening on the root window (microsecond clock). Request: stamped by the local server on arrival.")
    print("Via widgets: QTest key/mouse events, then the event loop turned once (repaints included); handler alone: the "
          "program's handler called directly. RSS growth: /proc/self/statm, 5 batches after a warm-up.")
    print(f"Painted: the pixel at {PAGE_PIXEL[0]},{PAGE_PIXEL[1]} of the screen takes the page's background colour, "
          "read from the X server about every millisecond (paint_wait). Keystroke: xdotool has sent the key and "
          "returned. Chromium navigates through DevTools (Page.navigate) to the addresses 澄览 searches.")
    print("Tree memory: every process of the program's session (web engine helpers included), from /proc/*/smaps_rollup. "
          "The heavy page: text and eight frames from other sites, each in a renderer of its own where sites are "
          "isolated (澄览, Chromium and the bare window so marked).")
    print("Every browser runs as a normal user with its sandbox on.")
    print("Every host speaks TLS, with a test authority the browsers' HOME trusts: 澄览 and Chromium ask for "
          "https://; the bare window asks for what it is told, http://. Request: for TLS, stamped once the handshake "
          "is done and the request has come through the tunnel; Chromium's first request for the host (an https "
          f"tunnel, if it tries TLS first) comes at {f['chromium_first_host_ms']['median']:.0f} ms (median).")
    print("No host speaking TLS: a second server refuses every tunnel (502), as a web without TLS; 澄览 falls back "
          "to plain HTTP for each host once, and asks it plainly from then on.")



def page_window_rows(row, f, target):
    row("澄览: click on a target=_blank link -> new window mapped", f["chenglan_window_mapped_ms"], " ms",
        fmt="{:.0f}")
    row("澄览: click -> new window's page request", f["chenglan_window_request_ms"], " ms", fmt="{:.0f}")
    row("澄览: click -> new window's page painted", f["chenglan_window_painted_ms"], " ms", fmt="{:.0f}")
    row("Chromium: click on a target=_blank link -> new window mapped", f["chromium_window_mapped_ms"], " ms",
        fmt="{:.0f}")
    row("Chromium: click -> new window's page request", f["chromium_window_request_ms"], " ms", fmt="{:.0f}")
    row("Chromium: click -> new window's page painted", f["chromium_window_painted_ms"], " ms", fmt="{:.0f}")
    row("ratio 澄览/Chromium: click -> new window's page painted", f["ratio_window_painted"], "", f"<= {target}",
        f["ratio_window_painted"]["median"] <= target, "{:.2f}")


def page_window_notes():
    print("A link opening a window: a target=_blank link over the top half of the page, in 澄览's pane (the keyword "
          f"{WINDOW_KEYWORD} typed) and in Chromium's app window, clicked with xdotool at {LINK_POINT[0]},"
          f"{LINK_POINT[1]} after the pointer rested on it; click: xdotool has sent it and returned. Painted: the "
          f"pixel at {WINDOW_PIXEL[0]},{WINDOW_PIXEL[1]}, in the new window's page in both, takes that page's "
          "background colour, watched from before the click. In runs of their own, after the others.")


if __name__ == "__main__":
    sys.exit(main())
