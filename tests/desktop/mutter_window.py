#!/usr/bin/env python3
"""The main window under GNOME's compositor: headless mutter with a 1920x1080 virtual
monitor, as a normal user, the window a Wayland client of its own. It must be
maximised and, inside the title bar Qt draws for it (mutter draws none), fill the
monitor exactly: neither cut off nor overflowing.

Usage: mutter_window.py --probe PATH (the tests' window_probe)
Needs mutter and dbus-run-session. Exits 0 when the check passed.
"""
import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_user  # noqa: E402
import x_session  # noqa: E402
from x_session import WAIT, Failure  # noqa: E402

MONITOR = (1920, 1080)
LINE = re.compile(r"window (\d+) (\d+) (\w+) frame (\d+) (\d+) (\d+) (\d+) screen (\d+) (\d+)")


def run(probe):
    session = x_session.Session("chenglan-mutter-")
    try:
        os.chmod(session.tmp, 0o755)
        runtime, home = os.path.join(session.tmp, "runtime"), os.path.join(session.tmp, "home")
        os.mkdir(runtime, 0o700)
        os.mkdir(home)
        test_user.give(runtime, home)
        env = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               "LC_ALL": "C.UTF-8", "XDG_RUNTIME_DIR": runtime}
        mutter = session.start("mutter", test_user.command(
            ["dbus-run-session", "--", "mutter", "--headless", "--wayland", "--no-x11",
             "--virtual-monitor", f"{MONITOR[0]}x{MONITOR[1]}"]), env=env)

        def running():
            if mutter.poll() is not None:
                raise Failure(f"mutter exited with code {mutter.returncode}:\n{session.output('mutter')[-2000:]}")

        x_session.wait_until("mutter's Wayland socket", lambda: os.path.exists(os.path.join(runtime, "wayland-0")),
                             guards=[running])
        probe = subprocess.Popen(test_user.command([probe]), env=dict(env, WAYLAND_DISPLAY="wayland-0"),
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                 start_new_session=True)
        session.processes.append(probe)
        seen, deadline = [], time.monotonic() + WAIT
        while time.monotonic() < deadline:
            running()
            if not select.select([probe.stdout], [], [], 1)[0]:
                continue
            line = probe.stdout.readline()
            if not line:
                raise Failure(f"the window probe ended; it said {seen}")
            seen.append(line.strip())
            found = LINE.match(line)
            if not found:
                continue
            width, height, state, left, top, right, bottom, *screen = (
                int(v) if v.isdigit() else v for v in found.groups())
            if state == "maximised" and (width + left + right, height + top + bottom) == MONITOR:
                if top == 0:
                    raise Failure(f"no title bar around the window: {line.strip()}")
                return [f"maximised, {width}x{height} inside Qt's own frame ({left}, {top}, {right}, {bottom}): "
                        f"the monitor's {MONITOR[0]}x{MONITOR[1]} exactly, on a screen of {screen[0]}x{screen[1]}"]
        raise Failure(f"the window never filled the monitor maximised; it went {seen}")
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    missing = [tool for tool in ("mutter", "dbus-run-session", "setpriv") if not shutil.which(tool)]
    if test_user.missing():
        missing.append(test_user.missing())
    if missing:
        print(f"FAIL: missing {', '.join(missing)}", file=sys.stderr)
        return 2
    return x_session.report("the main window under headless mutter", lambda: run(os.path.abspath(args.probe)))


if __name__ == "__main__":
    sys.exit(main())
