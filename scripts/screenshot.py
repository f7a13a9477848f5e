#!/usr/bin/env python3
"""Makes docs/screenshot.png from the real program: 澄览 under an Xvfb of its own, as a
normal user with the web engine's sandbox on, its web traffic routed to the tests'
recording proxy, which answers every address with scripts/screenshot-page.html (the
picture is made offline). The keyword 澄览 is typed, and the window taken once the
page for it is on the screen. scripts/screenshot.sh builds the program and calls this.

Usage: screenshot.py --chenglan PATH [--out PNG] [--size WIDTHxHEIGHT]
Needs Xvfb, xdotool, openssl, certutil and ImageMagick's import.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, os.pardir, "tests", "support")
sys.path.insert(0, SUPPORT)
import recording_server  # noqa: E402
import test_user  # noqa: E402
import x_session  # noqa: E402
from x_session import Failure, Session, wait_until  # noqa: E402

KEYWORD = "澄览"
# How an address may carry it: percent escapes of its UTF-8 or of its GB18030 bytes.
ON_THE_WIRE = [urllib.parse.quote(KEYWORD, encoding=codec) for codec in ("utf-8", "gb18030")]


def requests(log):
    """The pages asked of the proxy so far; a line still being written has no newline yet."""
    with open(log, encoding="utf-8", errors="replace") as f:
        return [line for line in f.read().split("\n")[:-1]
                if line.startswith("GET ") and not line.endswith("/favicon.ico")]


def pane(session, width, height):
    """The raw pixels of the lower part of the screen, all page: the keyword box's
    blinking caret lies above it."""
    top = height // 4
    return subprocess.run(["import", "-display", session.display, "-window", "root",
                           "-crop", f"{width}x{height - top}+0+{top}", "rgb:-"],
                          capture_output=True, timeout=x_session.WAIT).stdout


def shoot(chenglan, out, width, height):
    session = Session("chenglan-screenshot-", screen=(width, height))
    try:
        session.start_xvfb()
        log = os.path.join(session.tmp, "requests.log")
        open(log, "w").close()
        port, authority = recording_server.start_in(session, log, "--page", os.path.join(HERE, "screenshot-page.html"))

        # As the end-to-end test runs it: a HOME that trusts the proxy's authority, the
        # normal user's (test_user), the engine's traffic sent to the proxy.
        home, runtime_dir = session.user_home(authority)
        env = dict(test_user.environment(os.environ), DISPLAY=session.display, HOME=home,
                   XDG_RUNTIME_DIR=runtime_dir, LC_ALL="C.UTF-8", LANG="C.UTF-8",
                   QTWEBENGINE_CHROMIUM_FLAGS=recording_server.engine_flags(port))
        for unwanted in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QTWEBENGINE_DISABLE_SANDBOX"):
            env.pop(unwanted, None)
        program = session.start("chenglan", test_user.command([chenglan]), env=env)

        def running():
            if program.poll() is not None:
                raise Failure(f"chenglan exited with code {program.returncode}:\n{session.output('chenglan')}")

        main = wait_until("the main window 澄览", lambda: session.find_window("澄览"), guards=[running])
        wait_until("the start page's request", lambda: requests(log), guards=[running])
        session.focus(main)
        session.x("xdotool", "type", "--delay", "150", KEYWORD)
        # Live search asks for the keyword's page as it is typed: the last request names it.
        try:
            wait_until(f"the request for {KEYWORD}",
                       lambda: any(wire in requests(log)[-1].upper() for wire in ON_THE_WIRE), guards=[running])
        except Failure as failure:
            raise Failure(f"{failure}; the proxy was asked for {requests(log)}")

        # The page is shown once the pane stops changing; its script writes the results.
        last, still_since = None, time.monotonic()

        def settled():
            nonlocal last, still_since
            now = pane(session, width, height)
            if now != last:
                last, still_since = now, time.monotonic()
            return time.monotonic() - still_since > 1.5

        wait_until("the page for the keyword on the screen", settled, poll=0.3, guards=[running])
        # -strip leaves out the time of making, so the same picture makes the same file.
        session.x("import", "-display", session.display, "-window", "root", "-strip", f"png:{out}")
        return [f"{out}: {width}x{height}, {os.path.getsize(out) // 1024} KiB, after typing {KEYWORD}: "
                f"{requests(log)[-1]}"]
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True, help="the built program")
    parser.add_argument("--out", default=os.path.join(HERE, os.pardir, "docs", "screenshot.png"))
    parser.add_argument("--size", default="1280x800", help="the screen, which the window fills")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    chenglan = os.path.abspath(args.chenglan)
    missing = [tool for tool in ("Xvfb", "xdotool", "xwininfo", "openssl", "certutil", "import")
               if not shutil.which(tool)]
    if test_user.missing():
        missing.append(test_user.missing())
    if not os.access(chenglan, os.X_OK):
        missing.append(f"{chenglan} is no program")
    if missing:
        print(f"FAIL: {', '.join(missing)}", file=sys.stderr)
        return 2
    out = os.path.abspath(args.out)
    return x_session.report("screenshot", lambda: shoot(chenglan, out, width, height))


if __name__ == "__main__":
    sys.exit(main())
