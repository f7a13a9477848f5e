"""A headless sway session of its own, with XWayland, as a normal user (sway refuses to
run as root), for the end-to-end test and the benchmark: keys through wtype, clicks
through a virtual pointer (virtual_pointer.py), pixels through grim, and each window's shell, place,
size and full-screen state from sway's tree. Every process started is stopped at the
end, through x_session.Session."""
import json
import os
import select
import subprocess

import test_user
import x_session
from x_session import WAIT, Failure, wait_until

OUTPUT = "HEADLESS-1"


class Sway(x_session.Session):
    def __init__(self, prefix, screen=(1920, 1080), grace=10):
        super().__init__(prefix, screen, grace)
        os.chmod(self.tmp, 0o755)
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.session_env = None

    def start_sway(self, scale=1):
        """Returns once sway runs with its XWayland, its session's environment known."""
        width, height = self.screen
        told = os.path.join(self.runtime, "session.env")
        config = os.path.join(self.tmp, "sway.config")
        with open(config, "w") as f:
            # What a session's programs get, written by sway once it runs; XWayland as
            # GNOME and KDE have it.
            f.write(f"output {OUTPUT} resolution {width}x{height} scale {scale}\n"
                    "xwayland enable\n"
                    f"exec env > {told}.part && mv {told}.part {told}\n")
        test_user.give(self.runtime, config)
        env = {"HOME": test_user.account()[2], "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
               "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        sway = self.start("sway", test_user.command(["sway", "-c", config]), env=env)

        def running():
            if sway.poll() is not None:
                raise Failure(f"sway exited with code {sway.returncode}:\n{self.output('sway')[-3000:]}")

        def session():
            if not os.path.exists(told):
                return None
            with open(told) as f:
                found = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            return found if "DISPLAY" in found and "WAYLAND_DISPLAY" in found else None

        found = wait_until("sway's session with XWayland", session, guards=[running])
        self.session_env = {name: found[name] for name in ("WAYLAND_DISPLAY", "SWAYSOCK", "DISPLAY")}
        self.session_env["XDG_RUNTIME_DIR"] = self.runtime
        self.display = found["DISPLAY"]
        self.guard = running
        # A pointer for the seat from now on: headless, it has none of its own.
        self.pointer = subprocess.Popen(
            test_user.command(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "virtual_pointer.py")]),
            env=self.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.processes.append(self.pointer)
        if self.answer("the virtual pointer") != "ready":
            raise Failure("the virtual pointer did not start")

    def env(self, **extra):
        env = dict(test_user.environment(os.environ), **self.session_env, **extra)
        for name in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
            env.pop(name, None)
        return env

    def tool(self, *argv, check=True):
        """A tool of the session (swaymsg, wtype, grim) as the session's user: its output."""
        done = subprocess.run(test_user.command(argv), env=self.env(), capture_output=True, timeout=WAIT)
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {done.stderr.decode(errors='replace').strip()}")
        return done.stdout

    def msg(self, *command):
        return self.tool("swaymsg", *command)

    def set_scale(self, scale):
        self.msg("output", OUTPUT, "scale", str(scale))

    def output_rect(self):
        outputs = json.loads(self.tool("swaymsg", "-r", "-t", "get_outputs"))
        rect = next(o["rect"] for o in outputs if o["name"] == OUTPUT)
        return (rect["x"], rect["y"], rect["width"], rect["height"])

    def views(self):
        """Every window: its id, name, shell (xdg_shell or xwayland), app_id, floating, fullscreen,
        its rectangle with sway's decoration (outer) and without (client), in the layout's
        (logical) pixels."""
        found = []

        def walk(node, floating):
            if node.get("shell"):
                rect, inner, deco = node["rect"], node["window_rect"], node["deco_rect"]
                found.append({
                    "id": node["id"], "name": node.get("name"), "shell": node["shell"], "app_id": node.get("app_id"),
                    "floating": floating, "fullscreen": node.get("fullscreen_mode", 0),
                    "outer": (rect["x"], rect["y"] - deco["height"], rect["width"], rect["height"] + deco["height"]),
                    "client": (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"])})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(json.loads(self.tool("swaymsg", "-r", "-t", "get_tree")), False)
        return found

    def view(self, name):
        return next((v for v in self.views() if v["name"] == name), None)

    def type(self, text):
        # Each wtype hands the client a new keymap; a key sent at once can come first and be lost.
        self.tool("wtype", "-s", "300", text)

    def key(self, name, modifier=None):
        self.tool("wtype", "-s", "300", *(["-M", modifier] if modifier else []), "-k", name,
                  *(["-m", modifier] if modifier else []))

    def answer(self, what):
        ready, _, _ = select.select([self.pointer.stdout], [], [], WAIT)
        if not ready:
            raise Failure(f"{what} said nothing")
        return self.pointer.stdout.readline().strip()

    def click(self, x, y, action="click"):
        """At x, y of the layout; or only there (action "move")."""
        _, _, width, height = self.output_rect()
        self.pointer.stdin.write(f"{action} {x} {y} {width} {height}\n")
        self.pointer.stdin.flush()
        if self.answer("the virtual pointer") != "done":
            raise Failure(f"the virtual pointer did not {action} at {x},{y}")

    def grab(self, x, y, width, height):
        """The screen's pixels there, at the output's scale: (width, height, rows of RGB triples)."""
        data = self.tool("grim", "-g", f"{x},{y} {width}x{height}", "-t", "ppm", "-")
        fields, offset = [], 0
        while len(fields) < 4:  # P6, width, height, maximum, each after white space
            while data[offset:offset + 1].isspace():
                offset += 1
            end = offset
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[offset:end])
            offset = end
        w, h, pixels = int(fields[1]), int(fields[2]), data[offset + 1:]
        rows = [[tuple(pixels[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)] for r in range(h)]
        return w, h, rows

    def pixel(self, x, y):
        """'RRGGBB' of the screen at x, y of the layout."""
        _, _, rows = self.grab(x, y, 1, 1)
        return "".join(f"{v:02X}" for v in rows[0][0])

    def painted(self, x, y, colour, timeout=WAIT, guards=()):
        """Whether the pixel at x, y took the colour 'RRGGBB' within the timeout."""
        try:
            wait_until(f"{colour} at {x},{y}", lambda: self.pixel(x, y) == colour, timeout, poll=0.1,
                       guards=guards)
            return True
        except Failure:
            return False
