#!/usr/bin/env python3
"""澄览 beside Chromium in a Wayland session: headless sway with XWayland, both as a
normal user with their sandboxes on, their traffic routed to a local stamping server
that speaks TLS for every host; Chromium as a Wayland client of its own
(--ozone-platform=wayland), 澄览 on the platform it chooses there (its own Wayland
window on Qt 6.5 and later, XWayland on Qt 6.4).

Usage: wayland_bench.py --chenglan PATH [--chromium PATH] [--runs N] [--json FILE]
                        [--engine-version 6.8.2]

Window mapped: sway's "new" window event for the program's process, read from sway's
event stream as it comes. Painted: a pixel of the page area, read through grim, takes
the page's background colour; each read takes about 25 ms, and a paint counts at the
middle between the last read without it and the first with it, for both browsers alike.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser_bench as bench  # noqa: E402  the X11 benchmark's server, log and addresses
from browser_bench import EXPECTED, KEYS, IDLE, START_ADDRESS, either_scheme, stats  # noqa: E402
import pages  # noqa: E402
import test_ca  # noqa: E402
import test_user  # noqa: E402
from wayland_session import Sway  # noqa: E402
from x_session import WAIT, Failure, wait_until  # noqa: E402

WIDTH, HEIGHT = 1920, 1080


class NewWindows:
    """sway's window events as they come: when each process's first window appeared."""

    def __init__(self, session):
        self.seen = {}
        self.proc = subprocess.Popen(
            test_user.command(["swaymsg", "-r", "-m", "-t", "subscribe", '["window"]']), env=session.env(),
            stdout=subprocess.PIPE, text=True, start_new_session=True)
        session.processes.append(self.proc)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.proc.stdout:
            stamp = time.monotonic()
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("change") == "new":
                self.seen.setdefault(event["container"].get("pid"), stamp)

    def mapped(self, pid):
        return wait_until(f"a window of process {pid}", lambda: self.seen.get(pid))


def page_pixel(session, pid):
    """A pixel of the page's background in the window of the process: its bottom middle."""
    def window():
        tree = json.loads(session.tool("swaymsg", "-r", "-t", "get_tree"))
        todo = [tree]
        while todo:
            node = todo.pop()
            if node.get("pid") == pid and node.get("shell"):
                return node
            todo += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    node = wait_until(f"the window of process {pid} in sway's tree", window)
    rect, inner = node["rect"], node["window_rect"]
    return rect["x"] + inner["x"] + inner["width"] // 2, rect["y"] + inner["y"] + inner["height"] - 100


def painted(session, at, address, what):
    """When the pixel took the page's colour: the middle of the read that saw it and the
    one before."""
    colour, before = pages.colour_of(address), time.monotonic()
    deadline = before + WAIT
    while time.monotonic() < deadline:
        seen = session.pixel(*at)
        now = time.monotonic()
        if seen == colour:
            return (before + now) / 2
        before = now
    raise Failure(f"{what}: the page {address} was never painted")


def run_chenglan(session, windows, args, web, env, run):
    log, fetched = web.log, web.fetched
    since = log.mark()
    t0 = time.monotonic()
    program = session.start(f"chenglan{run}", test_user.command([args.chenglan]),
                            env=dict(env, QTWEBENGINE_CHROMIUM_FLAGS=web.flags))
    try:
        mapped = windows.mapped(program.pid)
        at = page_pixel(session, program.pid)
        requested, _ = log.wait_for(f"GET {fetched(START_ADDRESS)}", since)
        shown = painted(session, at, fetched(START_ADDRESS), "the start page")
        figures = {"mapped_ms": (mapped - t0) * 1000, "request_ms": (requested - t0) * 1000,
                   "painted_ms": (shown - t0) * 1000}
        keyword, timings, since = "", [], log.mark()
        for n in range(KEYS):  # the keyword box has the focus from the start
            time.sleep(IDLE)
            keyword += "xyzuv"[n % 5]
            address = fetched(EXPECTED.live_search(keyword))
            session.type(keyword[-1])  # back once wtype has handed the key over
            sent = time.monotonic()
            arrived, index = log.wait_for(f"GET {address}", since)
            shown = painted(session, at, address, "a live search")
            timings.append((arrived - sent, shown - arrived, shown - sent))
            since = index + 1
        figures["keys"] = [[t * 1000 for t in timing] for timing in timings]
        if program.poll() is not None:
            raise Failure(f"chenglan ended early with code {program.returncode}")
        return figures
    finally:
        session.stop(program)


def run_chromium(session, windows, args, web, env, run):
    log = web.log
    profile = tempfile.mkdtemp(prefix="profile-", dir=session.tmp)
    test_user.give(profile)
    env = dict(env, XDG_CONFIG_HOME=os.path.join(profile, "config"), XDG_CACHE_HOME=os.path.join(profile, "cache"))
    port = bench.free_port()
    argv = [args.chromium, "--ozone-platform=wayland", f"--app={START_ADDRESS}", f"--user-data-dir={profile}",
            *web.flags.split(), "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", f"--remote-debugging-port={port}"]
    since = log.mark()
    t0 = time.monotonic()
    browser = session.start(f"chromium{run}", test_user.command(argv), env=env)
    try:
        mapped = windows.mapped(browser.pid)
        at = page_pixel(session, browser.pid)
        requested, _, request = log.wait_for_any(either_scheme(START_ADDRESS), since)
        shown = painted(session, at, request.split(" ", 1)[1], "Chromium's start page")
        figures = {"mapped_ms": (mapped - t0) * 1000, "request_ms": (requested - t0) * 1000,
                   "painted_ms": (shown - t0) * 1000}

        devtools = bench.devtools_page(port)
        try:
            timings, _ = bench.chromium_keys(devtools, log,
                                             lambda target: painted(session, at, target, "Chromium's navigation"))
        finally:
            devtools.close()
        figures["keys"] = [[t * 1000 for t in timing] for timing in timings]
        return figures
    finally:
        session.stop(browser)
        for pid in bench.marked_processes(profile):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--json", help="write every figure here")
    parser.add_argument("--engine-version", default="")
    args = parser.parse_args()
    args.chenglan = os.path.abspath(args.chenglan)
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit("wayland_bench: terminated"))

    session = Sway("chenglan-wayland-bench-", screen=(WIDTH, HEIGHT), grace=5)
    try:
        session.start_sway(scale=1)
        windows = NewWindows(session)
        authority = test_ca.make(os.path.join(session.tmp, "ca"))
        home = os.path.join(session.tmp, "home")
        test_ca.trust(authority, home)
        test_user.give(home)
        web = bench.Web(session, "tls", authority)
        env = session.env(HOME=home, LC_ALL="C.UTF-8")
        print("warm-up run of each (not counted)", flush=True)
        run_chenglan(session, windows, args, web, env, 99)
        run_chromium(session, windows, args, web, env, 99)
        ours, theirs = [], []
        for run in range(args.runs):
            ours.append(run_chenglan(session, windows, args, web, env, run))
            theirs.append(run_chromium(session, windows, args, web, env, run))
            o, t = ours[-1], theirs[-1]
            key = lambda f: statistics.median(k[1] for k in f["keys"])
            print(f"run {run + 1}: 澄览 mapped {o['mapped_ms']:.0f} ms, painted {o['painted_ms']:.0f} ms, "
                  f"one key: request->painted {key(o):.0f} ms | Chromium mapped {t['mapped_ms']:.0f} ms, "
                  f"painted {t['painted_ms']:.0f} ms, navigation: request->painted {key(t):.0f} ms", flush=True)
    except Failure as failure:
        print(f"wayland_bench: {failure}", file=sys.stderr)
        session.print_last_lines(sys.stderr)
        return 1
    finally:
        session.close()

    keys = lambda runs, i: [k[i] for f in runs for k in f["keys"]]
    per_run = lambda i: [statistics.median(k[i] for k in o["keys"]) / statistics.median(k[i] for k in t["keys"])
                         for o, t in zip(ours, theirs)]
    f = {
        "chenglan_mapped_ms": stats([o["mapped_ms"] for o in ours]),
        "chromium_mapped_ms": stats([t["mapped_ms"] for t in theirs]),
        "chenglan_painted_ms": stats([o["painted_ms"] for o in ours]),
        "chromium_painted_ms": stats([t["painted_ms"] for t in theirs]),
        "ratio_painted": stats([o["painted_ms"] / t["painted_ms"] for o, t in zip(ours, theirs)]),
        "chenglan_key_request_painted_ms": stats(keys(ours, 1)),
        "chromium_navigate_request_painted_ms": stats(keys(theirs, 1)),
        "ratio_request_painted": stats(per_run(1)),
    }
    if args.json:
        with open(args.json, "w") as out:
            json.dump(f, out, indent=1)
    native = tuple(int(v) for v in args.engine_version.split(".")[:2]) >= (6, 5) if args.engine_version else True
    peer = subprocess.run([args.chromium, "--version"], capture_output=True, text=True).stdout.strip()
    print()
    print(f"Wayland (headless sway 1920x1080 at 100 %): Qt WebEngine {args.engine_version} "
          f"({'its own Wayland window' if native else 'through XWayland'}) beside {peer} (--ozone-platform=wayland)")
    print(f"Medians of {args.runs} runs (min-max); live-search figures pool {KEYS} keys a run, ratios run by run")
    # The same targets as under X11: a live search may take 1.2 x Chromium's time on Qt 6.4.
    live_target = 1.0 if native else 1.2
    rows = [("澄览: start -> window mapped", f["chenglan_mapped_ms"], " ms", ""),
            ("Chromium: start -> window mapped", f["chromium_mapped_ms"], " ms", ""),
            ("澄览: start -> start page painted", f["chenglan_painted_ms"], " ms", ""),
            ("Chromium: start -> start page painted", f["chromium_painted_ms"], " ms", ""),
            ("ratio 澄览/Chromium: start page painted", f["ratio_painted"], "", 1.0),
            ("澄览: live search, request -> painted", f["chenglan_key_request_painted_ms"], " ms", ""),
            ("Chromium: Page.navigate's request -> painted", f["chromium_navigate_request_painted_ms"], " ms", ""),
            ("ratio 澄览/Chromium: request -> painted", f["ratio_request_painted"], "", live_target)]
    for name, s, unit, target in rows:
        fmt = "{:.0f}" if unit else "{:.2f}"
        cells = [fmt.format(s[k]) for k in ("median", "min", "max")]
        verdict = "" if not target else f"<= {target:.1f}: " + ("met" if s["median"] <= target else "MISSED")
        print(f"{name:48s} {cells[0]:>6}{unit} ({cells[1]}-{cells[2]}) {verdict}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
