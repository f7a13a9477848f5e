"""Processes under an Xvfb of their own, for the end-to-end test and the benchmark,
optionally under a window manager: every wait has a deadline, and every process
started is stopped at the end."""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import test_ca
import test_user

# Generous: a loaded two-core machine starts the web engine slowly. Waits end early on success.
WAIT = 60.0


class Failure(Exception):
    pass


def report(title, checks):
    """Runs checks(), which returns the checks made or raises Failure, and says how it
    went; returns the exit code. A runner's timeout (SIGTERM) unwinds through it, so
    every process started is stopped."""
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit("FAIL: terminated"))
    try:
        checked = checks()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print(f"{title}: all passed")
    for line in checked:
        print(f"  ok  {line}")
    return 0


def wait_until(what, probe, timeout=WAIT, poll=0.05, guards=()):
    """Polls probe until it returns something true; fails naming what never happened.
    The guards run on every poll, so a crashed program fails the wait at once."""
    deadline = time.monotonic() + timeout
    while True:
        for guard in guards:
            guard()
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what}")
        time.sleep(poll)


class Session:
    """Owns every process started through it; close() stops them all, each with its group."""

    def __init__(self, prefix, screen=(1920, 1080), grace=10):
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.screen = screen
        self.grace = grace  # seconds a group has after SIGTERM before SIGKILL
        self.processes = []
        self.display = None
        self.window_manager = None

    def start(self, name, argv, env=None, stdout=None, pass_fds=()):
        """Output goes to <tmp>/<name>.out unless stdout is given."""
        out = stdout if stdout is not None else open(os.path.join(self.tmp, f"{name}.out"), "ab")
        # A group of its own, so helper processes (the web engine's) go with their program.
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT if stdout is None else None,
                                env=env, start_new_session=True, pass_fds=pass_fds)
        if stdout is None:
            out.close()
        self.processes.append(proc)
        return proc

    def user_home(self, authority):
        """A HOME that trusts the proxy's authority and a runtime folder, in the session's
        folder, both the normal user's that the program runs as: (home, runtime)."""
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        home = os.path.join(self.tmp, "home")
        test_ca.trust(authority, home)
        test_user.give(home, runtime)
        os.chmod(self.tmp, 0o755)
        return home, runtime

    def print_last_lines(self, stream, lines=15):
        """The last lines of every program's output and every log in the session's folder
        (the programs, and the requests the servers saw): what a failed run leaves to read."""
        for name in sorted(os.listdir(self.tmp)):
            if name.endswith((".out", ".log")):
                print(f"--- {name} (last lines)", file=stream)
                with open(os.path.join(self.tmp, name), errors="replace") as f:
                    print("".join(f.readlines()[-lines:]), file=stream)

    def output(self, name):
        try:
            with open(os.path.join(self.tmp, f"{name}.out"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def stop(self, proc):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                proc.wait(timeout=self.grace)
                # The group may outlive its leader for a moment: SIGKILL what is left.
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                break
            except subprocess.TimeoutExpired:
                continue
        if proc in self.processes:
            self.processes.remove(proc)

    def close(self):
        for proc in reversed(list(self.processes)):
            self.stop(proc)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start_xvfb(self):
        width, height = self.screen
        # -displayfd: the server picks a free display and names it once it accepts
        # connections, so sessions started side by side cannot race for a number.
        # -noreset: else the server resets whenever its last client leaves, and drops a
        # client that connects meanwhile.
        read_end, write_end = os.pipe()
        try:
            self.start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0",
                                f"{width}x{height}x24", "-nolisten", "tcp"], pass_fds=(write_end,))
        finally:
            os.close(write_end)
        with os.fdopen(read_end) as named:
            number = named.readline().strip() if select.select([named], [], [], WAIT)[0] else ""
        if not number:
            raise Failure(f"Xvfb did not start: {self.output('xvfb')}")
        self.display = f":{number}"

    def env(self, **extra):
        return dict(os.environ, DISPLAY=self.display, **extra)

    def start_window_manager(self, name):
        """openbox or xfwm4 with Debian's default settings; returns once it manages windows."""
        home = os.path.join(self.tmp, "wm-home")
        os.makedirs(home, 0o700, exist_ok=True)
        env = self.env(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=home,
                       NO_AT_BRIDGE="1")
        env.pop("SESSION_MANAGER", None)
        if name == "openbox":
            wm = self.start(name, ["openbox", "--sm-disable"], env=env)
        elif name == "xfwm4":
            # xfwm4 reads its settings through xfconfd, which D-Bus starts on demand: a
            # private bus, whose group takes xfconfd along when stopped.
            bus = os.path.join(self.tmp, "bus")
            self.start("dbus", ["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"], env=env)
            wait_until("xfwm4's session bus", lambda: os.path.exists(bus))
            env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"
            wm = self.start(name, ["xfwm4", "--compositor=off"], env=env)
        else:
            raise Failure(f"unknown window manager {name}")

        def running():
            if wm.poll() is not None:
                raise Failure(f"{name} exited with code {wm.returncode}:\n{self.output(name)}")

        # Claiming the screen is not yet managing windows: openbox loses a window mapped
        # during the rest of its start-up. A throwaway window tells; another if it is lost.
        def frames_a_window():
            probe = self.start("wm-check", ["xmessage", "-title", "wm-check", "-geometry", "+0+0", "x"],
                               env=self.env())

            def framed():
                window = self.find_window("wm-check")
                return window and self.frame_extents(window)

            try:
                wait_until(f"{name} to frame a window", framed, timeout=2, guards=[running])
                return True
            except Failure:
                return False
            finally:
                self.stop(probe)

        wait_until(f"{name} to manage windows", frames_a_window, guards=[running])
        self.window_manager = name

    def x(self, *argv, check=True):
        """Runs an X tool on our display; returns its output. Without check a failure
        gives what it printed: xdotool search fails when it finds nothing."""
        done = subprocess.run(argv, env=self.env(), capture_output=True, text=True, timeout=WAIT)
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {done.stderr.strip()}")
        return done.stdout

    def find_window(self, name):
        """The first mapped window with that exact title."""
        ids = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$", check=False).split()
        return ids[0] if ids else None

    def find_popup(self, besides):
        """A mapped untitled window of the program other than those given."""
        found = self.x("xdotool", "search", "--onlyvisible", "--class", "^chenglan$", check=False)
        for window in found.split():
            try:
                if window not in besides and self.geometry(window)[3] > 1:
                    return window
            except Failure:
                continue  # gone meanwhile
        return None

    def geometry(self, window):
        info = self.x("xwininfo", "-id", window)
        field = lambda label: int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))

    def frame_extents(self, window):
        """(left, right, top, bottom) of the window manager's frame; None without one."""
        found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)",
                          self.x("xprop", "-id", window, "_NET_FRAME_EXTENTS", check=False))
        return tuple(int(v) for v in found.groups()) if found else None

    def outer_geometry(self, window):
        """The frame's rectangle: the window's own, grown by the window manager's frame."""
        x, y, width, height = self.geometry(window)
        left, right, top, bottom = self.frame_extents(window) or (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def states(self, window):
        """The window manager's words for the window's state (_NET_WM_STATE_HIDDEN, …)."""
        return set(re.findall(r"_NET_WM_STATE_\w+", self.x("xprop", "-id", window, "_NET_WM_STATE", check=False)))

    def watch_maps(self, watcher):
        """From now on records where each new top-level window is when the server maps it
        (watcher: the map_watch program of the tests)."""
        self.start("maps", [watcher], env=self.env())
        wait_until("the map watcher", lambda: "ready" in self.output("maps"))

    def outer_geometry_at_map(self, window):
        """The rectangle of the window's frame (its own without a window manager) when the
        server first mapped it; None if not seen."""
        top = self.top_level(window)
        for line in self.output("maps").splitlines():
            fields = line.split()
            if fields[:2] == ["mapped", top]:
                return tuple(int(v) for v in fields[2:6])
        return None

    def top_level(self, window):
        """The root's child that holds the window: its frame under a window manager."""
        while True:
            tree = self.x("xwininfo", "-tree", "-id", window)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
            if parent == re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1):
                return str(int(window, 0))  # as xdotool and map_watch name windows
            window = parent

    def watch_paint(self, watcher):
        """From now on pixels can be awaited (watcher: the paint_wait program of the tests)."""
        self.painter = subprocess.Popen([watcher], env=self.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, start_new_session=True)
        self.processes.append(self.painter)
        if self.painter.stdout.readline().strip() != "ready":
            raise Failure("the paint watcher did not start")

    def painted(self, x, y, colour, window=None, timeout=WAIT):
        """The time (time.monotonic()) when the pixel at x, y (inside the window's client
        area when given) shows the colour 'RRGGBB'; None if it did not within the timeout."""
        if window:
            left, top, _, _ = self.geometry(window)
            x, y = left + x, top + y
        self.painter.stdin.write(f"wait {x} {y} {colour} {timeout}\n")
        self.painter.stdin.flush()
        ready, _, _ = select.select([self.painter.stdout], [], [], timeout + WAIT)
        answer = self.painter.stdout.readline().split() if ready else []
        return float(answer[1]) if answer[:1] == ["painted"] else None

    def click(self, x, y, window=None):
        """At x, y on the screen, or inside the window's client area when given."""
        inside = ["--window", window] if window else []
        self.x("xdotool", "mousemove", *inside, "--sync", str(x), str(y))
        self.x("xdotool", "click", "1")

    def focus(self, window):
        if self.window_manager:
            self.x("xdotool", "windowactivate", "--sync", window)
        else:  # no window manager: the caller hands out the X focus itself
            self.x("xdotool", "windowfocus", "--sync", window)
