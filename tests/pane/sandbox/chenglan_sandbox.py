#!/usr/bin/env python3
"""The built program and the web engine's sandbox, run as its users run it: a normal
user, under Xvfb, its traffic routed to the recording proxy (over TLS, as in the
end-to-end test). Run as root, which looks into the renderers.

Usage: chenglan_sandbox.py --chenglan PATH --probe PATH --map-watch PATH --paint-wait PATH
                           [--hosts HOST_TABLE] --case user|no-userns|root|agreement
  user       every renderer in user and network namespaces of its own, behind a seccomp
             filter; a frame from another site in a renderer of its own
  no-userns  where new user namespaces are forbidden (bwrap --disable-userns): not one
             request leaves, no engine process starts, the pane says why, and the
             controls and the exit question work
  root       as root with the sandbox on: one line in Chinese, exit 1, no window
  agreement  the program's check and the engine's own report (chrome://sandbox) agree,
             both where namespaces are allowed and where they are forbidden
Needs Xvfb, xdotool, x11-utils and bubblewrap. Exits 0 when every check passed.
"""
import argparse
import functools
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(SCRIPT_DIR, "..", "..", "support")
sys.path.insert(0, SUPPORT)
import endpoints  # noqa: E402
import recording_server  # noqa: E402
import renderers  # noqa: E402
import test_ca  # noqa: E402
import test_user  # noqa: E402
import x_session  # noqa: E402
from x_session import WAIT, Failure, Session  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
UNIT = WIDTH // 13
KEYWORD_BOX = (UNIT + 5 * UNIT // 2, 12)
GOOGLE_BUTTON = (UNIT + UNIT // 2, 36)
PANE_MIDDLE = (WIDTH // 2, HEIGHT // 2)
NOTICE_COLOUR = "FFF4CE"  # the pane's page of its own where the sandbox cannot be had
QUESTION = "提醒:"
# Forbids new user namespaces to what it runs, as Ubuntu's AppArmor rule does to a
# program without a profile, and as some containers do.
NO_USER_NAMESPACES = ["bwrap", "--dev-bind", "/", "/", "--unshare-user", "--disable-userns", "--"]

GUARDS = []
wait_until = functools.partial(x_session.wait_until, guards=GUARDS)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Run:
    """The program under an Xvfb of its own with the recording proxy, as the test user."""

    def __init__(self, hosts, map_watch, paint_wait):
        self.session = Session("chenglan-sandbox-", screen=(WIDTH, HEIGHT))
        self.expected = endpoints.Expected(endpoints.hosts(hosts))
        self.map_watch, self.paint_wait = map_watch, paint_wait
        self.program = None

    def __enter__(self):
        session = self.session
        session.start_xvfb()
        session.watch_maps(self.map_watch)
        session.watch_paint(self.paint_wait)
        self.log = os.path.join(session.tmp, "requests.log")
        open(self.log, "w").close()
        port_file = os.path.join(session.tmp, "port")
        authority = test_ca.make(os.path.join(session.tmp, "ca"))
        session.start("server", [sys.executable, os.path.join(SUPPORT, "recording_server.py"), "--log", self.log,
                                 "--port-file", port_file, "--lifetime", "300", "--ca", authority])
        wait_until("the recording server's port", lambda: os.path.exists(port_file))
        with open(port_file) as f:
            port = int(f.read())
        home, runtime = os.path.join(session.tmp, "home"), os.path.join(session.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        test_ca.trust(authority, home)
        test_user.give(home, runtime)
        os.chmod(session.tmp, 0o755)
        self.env = dict(test_user.environment(os.environ), DISPLAY=session.display, HOME=home,
                        XDG_RUNTIME_DIR=runtime, QTWEBENGINE_CHROMIUM_FLAGS=(
                            f"--proxy-server=http://127.0.0.1:{port} --proxy-bypass-list=<-loopback> --disable-gpu"))
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)
        # The engine's own account of its pages and frames, for the test to read.
        self.debugging_port = free_port()
        self.env["QTWEBENGINE_REMOTE_DEBUGGING"] = f"127.0.0.1:{self.debugging_port}"
        return self

    def __exit__(self, *unused):
        GUARDS.clear()
        self.session.close()

    def start(self, argv, as_user=True):
        self.program = self.session.start("chenglan", test_user.command(argv) if as_user else argv, env=self.env)

        def still_running():
            if self.program.poll() is not None:
                raise Failure(f"exited early with code {self.program.returncode}:\n{self.session.output('chenglan')}")

        GUARDS.append(still_running)
        return self.program

    def requests(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return [line for line in f.read().splitlines() if not line.endswith("/favicon.ico")]

    def main_window(self):
        return wait_until("the main window 澄览", lambda: self.session.find_window("澄览"))

    def type_over_keyword(self, window, text):
        self.session.click(*KEYWORD_BOX, window=window)
        self.session.focus(window)
        self.session.x("xdotool", "key", "ctrl+a")
        self.session.x("xdotool", "type", "--delay", "40", text)

    def answer_exit_question(self, window, key):
        self.session.focus(window)
        self.session.x("xdotool", "key", "Escape")
        box = wait_until("the exit question", lambda: self.session.find_window(QUESTION))
        self.session.focus(box)
        self.session.x("xdotool", "key", key)
        wait_until("the exit question to go", lambda: self.session.find_window(QUESTION) is None)

    def exit_with_yes(self, window):
        """Esc, then Return (Yes is the default); the exit code."""
        self.session.focus(window)
        self.session.x("xdotool", "key", "Escape")
        box = wait_until("the exit question", lambda: self.session.find_window(QUESTION))
        self.session.focus(box)
        GUARDS.clear()  # exiting is now the point
        self.session.x("xdotool", "key", "Return")
        return self.program.wait(timeout=WAIT)


def as_user(run, chenglan):
    checked = []
    program = run.start([chenglan])
    start_page = "GET " + recording_server.fetched(run.expected.start_page())
    wait_until(f"the start page {start_page!r}", lambda: start_page in run.requests())
    window = run.main_window()

    def walled(what):
        found = renderers.renderers(program.pid)
        if not found:
            raise Failure(f"no renderer process under the program {what}")
        for renderer in found:
            user, net, seccomp = renderers.walls(renderer, program.pid)
            if not (user and net and seccomp == 2):
                raise Failure(f"renderer {renderer} {what}: own user namespace {user}, own network namespace {net}, "
                              f"seccomp mode {seccomp} (2 is a filter)")
        return found

    wait_until("a renderer", lambda: renderers.renderers(program.pid))
    walled("for the start page")
    checked.append("the start page's renderers: a user and a network namespace of their own, a seccomp filter")

    # A page whose frame comes from another site: the engine's own account of its
    # targets (DevTools, on a port of the test's) lists the frame apart, as a frame
    # out of its page's process.
    run.type_over_keyword(window, "crosssite")
    frame = "https://frame.test/framed"
    wait_until(f"the frame's request", lambda: f"GET {frame}" in run.requests())

    def frame_targets():
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{run.debugging_port}/json/list", timeout=5) as answer:
                return [target for target in json.load(answer) if target.get("url") == frame]
        except OSError:
            return []

    try:
        wait_until("the frame among the engine's targets", frame_targets)
        wait_until("the frame in a process of its own", lambda: frame_targets()[0]["type"] == "iframe")
    except Failure:
        raise Failure(f"the frame's targets: {frame_targets()}")
    checked.append(f"a frame from another site in a renderer of its own: {len(renderers.renderers(program.pid))} "
                   "renderers, the frame a target of its own")
    walled("with the cross-site frame")
    checked.append("every renderer walled in alike")

    if run.exit_with_yes(window) != 0:
        raise Failure(f"exit code {program.returncode} after Yes")
    checked.append("Esc, Yes: exit code 0")
    return checked


def without_user_namespaces(run, chenglan):
    checked = []
    program = run.start(NO_USER_NAMESPACES + [chenglan])
    window = run.main_window()
    if run.session.painted(*PANE_MIDDLE, NOTICE_COLOUR, window=window) is None:
        raise Failure("the pane does not show the program's page on the sandbox")
    checked.append("the pane shows why no page is shown")

    run.type_over_keyword(window, "abc")
    run.session.click(*GOOGLE_BUTTON, window=window)
    run.answer_exit_question(window, "n")  # No keeps it
    time.sleep(2)  # proves an absence: a slow machine can only pass it wrongly
    if run.requests():
        raise Failure(f"requests left the program: {run.requests()}")
    # bwrap is the program's parent here: the program is its child.
    engine = [pid for pid in renderers.descendants(program.pid) if b"QtWebEngineProcess" in
              open(f"/proc/{pid}/cmdline", "rb").read()]
    if engine:
        raise Failure(f"web engine processes started: {engine}")
    checked.append("typed abc, clicked Google, Esc and No: not one request, no engine process, still running")

    if run.exit_with_yes(window) != 0:
        raise Failure(f"exit code {program.returncode} after Yes")
    checked.append("Esc, Yes: exit code 0")
    return checked


def as_root(run, chenglan):
    env = dict(run.env)
    env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
    done = subprocess.run([chenglan], env=env, capture_output=True, timeout=WAIT)
    said = done.stderr.decode("utf-8", "replace").strip()
    if done.returncode != 1 or len(said.splitlines()) != 1 or "root" not in said or not any(
            "\u4e00" <= c <= "\u9fff" for c in said):
        raise Failure(f"as root: exit code {done.returncode}, said {said!r}; want one line in Chinese and 1")
    if "mapped" in run.session.output("maps"):
        raise Failure(f"as root a window was shown: {run.session.output('maps')}")
    return [f"as root: exit 1, no window, one line: {said}"]


def agreement(run, probe):
    checked = []
    env = dict(run.env, QT_QPA_PLATFORM="offscreen")
    for prefix, check, engine in (([], "On", "Layer 1 Sandbox Namespace; Seccomp-BPF sandbox Yes"),
                                  (NO_USER_NAMESPACES, "Unavailable", "Layer 1 Sandbox None; Seccomp-BPF sandbox Yes")):
        done = subprocess.run(test_user.command(prefix + [probe]), env=env, capture_output=True, timeout=2 * WAIT)
        said = {line.split(": ", 1)[0]: line.split(": ", 1)[1] for line in done.stdout.decode().splitlines()
                if ": " in line}
        where = "user namespaces forbidden" if prefix else "a normal user"
        if said.get("check") != check or said.get("engine") != engine:
            raise Failure(f"{where}: the check says {said.get('check')!r}, the engine {said.get('engine')!r}; "
                          f"want {check!r} and {engine!r}\n{done.stderr.decode('utf-8', 'replace')[-2000:]}")
        checked.append(f"{where}: the check says {check}, the engine {engine}")
    return checked


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--map-watch", required=True)
    parser.add_argument("--paint-wait", required=True)
    parser.add_argument("--hosts", default=endpoints.DEFAULT_HOSTS)
    parser.add_argument("--case", choices=("user", "no-userns", "root", "agreement"), required=True)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("SKIP: run as root, which alone can look into a sandboxed renderer", file=sys.stderr)
        return 0
    missing = [tool for tool in ("Xvfb", "xdotool", "xwininfo", "bwrap", "setpriv") if not shutil.which(tool)]
    if missing or test_user.missing():
        print(f"FAIL: missing {missing or test_user.missing()}", file=sys.stderr)
        return 2
    cases = {"user": lambda run: as_user(run, os.path.abspath(args.chenglan)),
             "no-userns": lambda run: without_user_namespaces(run, os.path.abspath(args.chenglan)),
             "root": lambda run: as_root(run, os.path.abspath(args.chenglan)),
             "agreement": lambda run: agreement(run, os.path.abspath(args.probe))}
    def checks():
        with Run(args.hosts, os.path.abspath(args.map_watch), os.path.abspath(args.paint_wait)) as run:
            return cases[args.case](run)

    return x_session.report(f"chenglan and the sandbox ({args.case})", checks)


if __name__ == "__main__":
    sys.exit(main())
