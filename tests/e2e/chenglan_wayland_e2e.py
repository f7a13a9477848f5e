#!/usr/bin/env python3
"""Drives the real program in a Wayland session as today's desktops have one: headless
sway with XWayland (WAYLAND_DISPLAY and DISPLAY both set), the program and sway as a
normal user with the engine's sandbox on, keys from wtype, clicks from sway's seat
cursor, pixels from grim; every address checked at a recording proxy, over TLS.

Once at 100 %: the platform chosen (a Wayland window of its own on Qt 6.5 and later,
XWayland on Qt 6.4), the window filling the output, the start page, live search typed, a
button, the compositor's close with No, a page's full screen and back, a download saved,
the find window, a link's address in a bubble over the pane, a window a page opens (its
title, in sight, its bar's buttons and keys, the hand-over of its page to the desktop's
browser through a stand-in xdg-open, Ctrl+W and the compositor's close closing it
alone), Chinese typed through fcitx5's pinyin (its preedit sending nothing, its commit
one search), and Yes. Then at 150 %, started again:
the window filling the output, its text drawn at that scale and not stretched (on a
Wayland window of its own), typing and a button, Esc with No, and the compositor's close
with Yes.

Usage: chenglan_wayland_e2e.py --chenglan PATH --qt-version 6.8.2 [--hosts HOST_TABLE]
Needs sway, wtype, grim, XWayland, dbus-daemon and fcitx5 with its pinyin (and, on Qt 6.4,
its Qt 6 module). Exits 0 when every check passed.
"""
import argparse
import functools
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SCRIPT_DIR, "..", "support"))
sys.path.insert(0, SCRIPT_DIR)
import chenglan_e2e as e2e  # noqa: E402  the X11 test's request log and addresses
import endpoints  # noqa: E402
import pages  # noqa: E402
import recording_server  # noqa: E402
import sharpness  # noqa: E402
import test_ca  # noqa: E402
import test_user  # noqa: E402
import x_session  # noqa: E402
from browser_stand_in import StandIn  # noqa: E402
from input_method import Fcitx5  # noqa: E402
from wayland_session import Sway  # noqa: E402
from x_session import WAIT, Failure  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
wait_until = functools.partial(x_session.wait_until, guards=e2e.GUARDS)


class Window:
    """The main window as sway has it: its client area in the layout's pixels."""

    def __init__(self, view):
        self.x, self.y, self.width, self.height = view["client"]
        self.unit = self.width // 13  # the layout's column, from the width Qt was given

    def at(self, x, y):
        return self.x + x, self.y + y

    def button(self, name):
        i = e2e.BUTTONS.index(name)
        return self.at(i * self.unit + self.unit // 2, 36)

    def keyword_box(self):
        return self.at(self.unit + 5 * self.unit // 2, 12)

    def pane_background(self):  # the page's background, below its text
        return self.at(self.width // 2, self.height - 100)


class SwayDesk:
    """The page window tour's way to the screen in sway (chenglan_e2e.page_window_tour):
    the virtual pointer, wtype, sway's tree, grim. Windows by sway's ids."""

    # wtype's keymap has no key for Alt, only the modifier's bit: a Wayland client reads
    # the bit as Alt, but XWayland's X clients learn which bit is Alt from a key that has
    # it, and so never see Alt.
    why_no_alt = "wtype's keymap binds no key to Alt, so no X client behind XWayland sees Alt"

    def __init__(self, session, native):
        self.session, self.native = session, native
        self.alt_reaches_the_program = native

    def view(self, window):
        return next((v for v in self.session.views() if v["id"] == window), None)

    def page_windows(self):
        return [v["id"] for v in self.session.views() if (v["name"] or "").endswith(" - 澄览")]

    def title(self, window):
        return (self.view(window) or {}).get("name")

    def client(self, window):
        return self.view(window)["client"]

    def main_client(self):
        return self.session.view("澄览")["client"]

    def grab(self, x, y, width, height):
        return self.session.grab(x, y, width, height)[2]

    def move(self, x, y):
        self.session.click(x, y, action="move")

    def click(self, x, y):
        self.session.click(x, y)

    def key(self, name, modifier=None):
        self.session.key(name, modifier=modifier)

    def focus(self, window):
        self.session.msg(f"[con_id={window}]", "focus")

    def painted(self, x, y, colour):
        return self.session.painted(x, y, colour, guards=e2e.GUARDS)

    def shown(self, title):
        return self.session.view(title) is not None

    def placed(self, window):
        """A window of the main window's kind, where it can be seen: sway tiles it, and a
        floating window stays above every tiled one."""
        view, shell = self.view(window), "xdg_shell" if self.native else "xwayland"
        if view["shell"] != shell:
            raise Failure(f"the page window is {view}, want an {shell} window")
        if not view["floating"]:
            x, y, width, height = view["client"]
            for other in self.session.views():
                ox, oy, ow, oh = other["outer"]
                if other["floating"] and ox < x + width and x < ox + ow and oy < y + height and y < oy + oh:
                    raise Failure(f"the page window is tiled under the floating window {other['name']!r}, which "
                                  f"covers it ({other['outer']} over {view['client']}): it cannot be seen")
        return f"an {shell} window, {'floating' if view['floating'] else 'tiled'}, in sight"

    def close_request(self, window):
        self.session.msg(f"[con_id={window}]", "kill")
        return "the compositor's close (swaymsg kill)"


def covers(outer, output):
    return (outer[0] <= output[0] and outer[1] <= output[1] and outer[0] + outer[2] >= output[0] + output[2]
            and outer[1] + outer[3] >= output[1] + output[3])


class Run:
    def __init__(self, session, chenglan, env, log, native, stand_in):
        self.session, self.log, self.native, self.stand_in = session, log, native, stand_in
        self.program = session.start("chenglan", test_user.command([chenglan]), env=env)
        e2e.GUARDS[:] = [self.still_running, session.guard]

    def still_running(self):
        if self.program.poll() is not None:
            raise Failure(f"chenglan exited early with code {self.program.returncode}:\n"
                          f"{self.session.output('chenglan')[-3000:]}")

    def main_window(self, scale):
        """Checks the window: its shell, and that it fills the output."""
        view = wait_until("the main window 澄览 in sway's tree", lambda: self.session.view("澄览"))
        shell = "xdg_shell" if self.native else "xwayland"
        output = self.session.output_rect()

        def fills():
            view = self.session.view("澄览")
            client = view["client"]
            return view if covers(view["outer"], output) and client[2] * client[3] >= 0.9 * output[2] * output[3] \
                else None

        try:
            view = wait_until(f"the main window to fill the output {output}", fills)
        except Failure:
            raise Failure(f"at {scale:g}x the main window is {self.session.view('澄览')}, the output {output}")
        if view["shell"] != shell or (self.native and view["app_id"] != "chenglan"):
            raise Failure(f"the main window's shell is {view['shell']} (app id {view['app_id']}), want {shell}")
        place = "floating, sized by the program" if view["floating"] else "tiled, under sway's title bar"
        return Window(view), (f"at {scale:g}x: a {shell} window{', app id chenglan' if self.native else ''} "
                              f"filling the output ({place}), {view['client'][2]}x{view['client'][3]} of "
                              f"{output[2]}x{output[3]}")

    def shows(self, window, request, what):
        if not self.session.painted(*window.pane_background(), pages.colour_of(request.split(" ", 1)[1]),
                                    guards=e2e.GUARDS):
            raise Failure(f"{what} was never shown in the pane")

    def type_keyword(self, window, typed, previous):
        self.session.click(*window.keyword_box())
        self.session.key("a", modifier="ctrl")
        self.session.type(typed)
        final = e2e.live_search(typed)
        self.log.expect(final, tolerated=[previous] + [e2e.live_search(typed[:i]) for i in range(1, len(typed))])
        return final

    def close_request(self, key):
        """The compositor's close, answered with the key; the question floats over the window."""
        self.session.msg("[title=\"^澄览$\"]", "kill")
        question = wait_until("the exit question 提醒:", lambda: self.session.view(e2e.QUESTION))
        if not question["floating"]:
            raise Failure(f"the exit question is tiled beside the window: {question}")
        if key == "Return":
            e2e.GUARDS.clear()  # exiting is now the point
        self.session.key(key)
        if key == "Return":
            try:
                return self.program.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("chenglan still runs after Yes")
        wait_until("the question to go after No", lambda: self.session.view(e2e.QUESTION) is None)
        if not self.session.view("澄览"):
            raise Failure("the main window is gone after No")
        return None


def bursts_end_at_the_last(run, window, previous, keyword, rounds=5):
    """A search on another site, then a keyword typed in one burst, as wtype and input
    methods hand keys over: the pane ends at the last keyword's page each time. (The
    engine now and then commits the one before the last after the last began, and drops
    the last.)"""
    for n in range(rounds):
        run.session.click(*window.button("谷歌"))
        searched = e2e.get(e2e.EXPECTED.search("谷歌", keyword))
        run.log.expect(searched, tolerated=[previous])
        keyword = f"burst{n}" + "qwertyuiop"[n:] + "asdf"[:n]
        previous = run.type_keyword(window, keyword, searched)
        run.shows(window, previous, f"the page for {keyword}, typed in a burst")
    return (f"{rounds} times a search on another site, then a keyword typed in a burst: the pane ended at "
            "the last keyword's page"), previous


def browser_duties(run, window, previous):
    """A page's full screen and back, and a download saved through the save dialog."""
    checked = []
    session = run.session
    final = run.type_keyword(window, "browserduties", previous)
    run.shows(window, final, "the page for browserduties")

    session.click(*window.at(window.width * 3 // 4, window.height // 2))
    full = wait_until("the page's full screen window", lambda: session.view("test page"))
    if not full["fullscreen"] or not covers(full["outer"], session.output_rect()):
        raise Failure(f"the full screen window is {full}")
    session.key("Escape")
    wait_until("full screen to end on Esc", lambda: session.view("test page") is None)
    if session.view(e2e.QUESTION) or not run.session.painted(*window.pane_background(),
                                                              pages.colour_of(final.split(" ", 1)[1])):
        raise Failure("after full screen the page is not back in the pane, or the program asks to close")
    run.log.expect_nothing_but([final])
    checked.append("a click put the page full screen over the output; Esc gave it back, not reloaded")

    session.click(*window.at(window.width // 4, 150))
    host = final.split(" ", 1)[1].split("/")[2]
    run.log.expect(e2e.get(f"http://{host}/attach/e2e.txt?size=300000"), tolerated=[final])
    dialog = wait_until("the save dialog 另存为", lambda: session.view("另存为"))
    if not dialog["floating"]:
        raise Failure(f"the save dialog is not a child window of the main window: {dialog}")
    target = os.path.join(session.tmp, "saved", "saved-e2e.txt")
    os.mkdir(os.path.dirname(target))
    test_user.give(os.path.dirname(target))
    session.key("a", modifier="ctrl")
    session.type(target)
    session.key("Return")
    wait_until("the download window saying it is done", lambda: session.view("下载完成 - saved-e2e.txt"))
    with open(target, "rb") as f:
        if f.read() != recording_server.pattern(300000):
            raise Failure("the saved file does not hold the bytes the server sent")
    session.key("Escape")
    wait_until("the download window to close on Esc", lambda: session.view("下载完成 - saved-e2e.txt") is None)
    checked.append("a download: the save dialog floating over the window, told a path by typing; 300000 bytes "
                   "there; Esc closed the download window")

    # The find window, a tool window of the main window's. (A click on the page's bottom
    # left, clear of its link and of its full-screen half.)
    session.click(*window.at(window.width // 4, window.height - 100))
    session.key("f", modifier="ctrl")
    found = wait_until("the find window 查找", lambda: session.view("查找"))
    if not found["floating"]:
        raise Failure(f"the find window is not a child window of the main window: {found}")
    session.key("Escape")
    wait_until("the find window to close on Esc", lambda: session.view("查找") is None)
    checked.append("Ctrl+F in the page: the find window floating over the main window; Esc closed it")

    # A window a page opens: a browser window of its own, which the compositor closes too.
    previous, final = final, run.type_keyword(window, "browserwindow", final)
    run.shows(window, final, "the page for browserwindow")
    desk = SwayDesk(session, run.native)
    colour = pages.colour_of(final.split(" ", 1)[1])
    checked.append(e2e.link_bubble(desk, colour))
    checked += e2e.page_window_tour(desk, run.log, final, run.stand_in)
    # The main window fills the output again, where the next steps find its controls.
    wait_until("the main window to fill the output again",
               lambda: session.view("澄览")["client"] == (window.x, window.y, window.width, window.height))
    return checked, final


def button_picture(session, window):
    """The 百度 button's face, inside its border, in grey; the pointer out of the way."""
    session.click(*window.pane_background(), action="move")
    x, y = window.at(4, 24 + 4)
    return sharpness.grey(session.grab(x, y, window.unit - 8, 24 - 8)[2])


def input_method_way(qt_version, native):
    """How fcitx5 reaches the program with this Qt, as a user's desktop has it, or None
    and why not."""
    qt = tuple(int(v) for v in qt_version.split(".")[:2])
    if native and qt >= (6, 7):
        return "text-input-v3", None
    if native:
        return None, f"Qt {qt_version} on a Wayland window of its own speaks no text-input-v3 (Qt 6.7)"
    return "fcitx", None


def typed_chinese(run, window, im, way, previous):
    """nihao typed into the keyword box through fcitx5's pinyin, Space: the preedit
    sends nothing, the commit one live search for 你好, and the box holds 你好 (a
    button sends it)."""
    session, log = run.session, run.log
    began = time.monotonic()
    log.seen = len(log.lines())  # what the page's window asked for is the earlier step's
    im.start()
    try:
        # Emptied with fcitx5 running, as a user would: Qt 6.8 commits its field's enable
        # to the compositor only with a change of the field's state, not on the enter
        # that comes when an input method appears.
        session.click(*window.keyword_box())
        session.key("a", modifier="ctrl")
        session.key("BackSpace")
        cleared = e2e.live_search("")
        log.expect(cleared, tolerated=[previous])
        try:
            wait_until("fcitx5 to take the keyword box's keys", im.takes_keys, guards=e2e.GUARDS + [im.running])
        except Failure:
            raise Failure(f"fcitx5 never took the keyword box's keys; its text fields: {im.input_contexts()}")
        # Right of the caret of the empty box: only the preedit draws there.
        strip = lambda: session.grab(*window.at(window.unit + 10, 6), 50, 12)[2]
        empty = strip()
        drawn = lambda: any(max(abs(a - b) for a, b in zip(now, was)) > 64
                            for row, before in zip(strip(), empty) for now, was in zip(row, before))
        session.type("nihao")
        wait_until("the preedit of nihao in the keyword box", drawn)
        log.expect_nothing_but([cleared])
        session.key("space")
        committed = e2e.live_search(urllib.parse.quote("你好"))
        fresh = log.expect(committed, tolerated=[cleared])
        if fresh.count(committed) != 1:
            raise Failure(f"the commit of 你好 sent {fresh.count(committed)} requests: {fresh}")
        # The box's text as a button reads it; a second 你好 would be a second commit.
        session.click(*window.button("微软"))
        sent = e2e.get(e2e.EXPECTED.search("微软", urllib.parse.quote("你好")))
        log.expect(sent, tolerated=[cleared])
    finally:
        im.stop()
    return (f"fcitx5 pinyin ({way}): nihao as a preedit sent nothing; Space committed 你好, one request "
            f"{committed}; 微软 then searched 你好 ({time.monotonic() - began:.1f} s)")


def run_test(chenglan, qt_version, hosts):
    native = tuple(int(v) for v in qt_version.split(".")[:2]) >= (6, 5)
    checked = []
    session = Sway("chenglan-wayland-", screen=(WIDTH, HEIGHT))
    try:
        session.start_sway(scale=1)
        log = e2e.RequestLog(os.path.join(session.tmp, "requests.log"))
        port, authority = recording_server.start_in(session, log.path)
        home = os.path.join(session.tmp, "home")
        test_ca.trust(authority, home)
        test_user.give(home)
        # The desktop's default browser, as the program finds it: a stand-in that tells.
        stand_in = StandIn(os.path.join(session.tmp, "browser"))
        env = session.env(HOME=home, PATH=stand_in.path(os.environ.get("PATH", "/usr/bin:/bin")),
                          QTWEBENGINE_CHROMIUM_FLAGS=recording_server.engine_flags(port))
        start_page = e2e.get(e2e.EXPECTED.start_page())
        way, why_not = input_method_way(qt_version, native)
        im = None
        if way:
            # Before the program: through XWayland it finds fcitx5 on a bus it is told of at start.
            im = Fcitx5(session, home)
            env = im.program_env(env, native)

        # At 100 %.
        run = Run(session, chenglan, env, log, native, stand_in)
        log.expect(start_page)
        window, said = run.main_window(1)
        checked.append(said)
        run.shows(window, start_page, "the start page")
        checked.append("the start page requested and shown")
        # sway draws in software here (pixman) and takes no buffer from a graphics card:
        # the program draws in software too, and loads no OpenGL driver for nothing.
        drivers = e2e.opengl_drivers(run.program.pid)
        if drivers:
            raise Failure(f"OpenGL drivers loaded under a compositor drawing in software: {drivers}")
        checked.append("no OpenGL driver loaded")
        before = button_picture(session, window)

        session.type("ab")
        log.expect(e2e.live_search("ab"), tolerated=[e2e.live_search("a")])
        session.click(*window.button("谷歌"))
        previous = e2e.get(e2e.EXPECTED.search("谷歌", "ab"))
        log.expect(previous, tolerated=[e2e.live_search("ab")])
        checked.append(f"typed ab: word=a, word=ab; clicked 谷歌: {previous}")

        run.close_request("n")
        checked.append("the compositor's close: the question floats over the window; No keeps it")

        said, previous = bursts_end_at_the_last(run, window, previous, "ab")
        checked.append(said)

        duties, previous = browser_duties(run, window, previous)
        checked += duties

        if im:
            checked.append(typed_chinese(run, window, im, way, previous))
        else:
            print(f"skipped: typing Chinese through fcitx5: {why_not}", flush=True)

        if run.close_request("Return") != 0:
            raise Failure(f"exit code {run.program.returncode} after Yes")
        checked.append("the compositor's close, Yes: exit code 0")

        # At 150 %, started again: a window placed on X11 (XWayland) keeps the screen it
        # was shown on.
        session.set_scale(1.5)
        log.seen = len(log.lines())
        run = Run(session, chenglan, env, log, native, stand_in)
        log.expect(start_page)
        window, said = run.main_window(1.5)
        checked.append(said)
        run.shows(window, start_page, "the start page at 150 %")
        sharp, figures = sharpness.verdict(before, button_picture(session, window), 1.5)
        if native and not sharp:
            raise Failure(f"the text at 150 % is stretched, not drawn at that scale: {figures}")
        checked.append(f"{'drawn at 150 %, sharp' if sharp else 'stretched by the compositor'}: {figures}")

        final = run.type_keyword(window, "cd", start_page)
        session.click(*window.button("百度文库"))
        log.expect(e2e.get(e2e.EXPECTED.search("百度文库", "cd")), tolerated=[final])
        checked.append("at 150 %: typed cd, clicked 百度文库")
        session.click(*window.keyword_box())
        session.key("Escape")
        wait_until("the exit question after Esc", lambda: session.view(e2e.QUESTION))
        session.key("n")
        wait_until("the question to go after No", lambda: session.view(e2e.QUESTION) is None)
        checked.append("at 150 %: Esc in the keyword box, No: the window stays")
        if run.close_request("Return") != 0:
            raise Failure(f"exit code {run.program.returncode} after Yes")
        checked.append("at 150 %: the compositor's close, Yes: exit code 0")

        cleartext = [line for line in log.lines() if not line.startswith("GET https://")]
        if cleartext:
            raise Failure(f"requests in cleartext: {cleartext}")
        return checked
    except Failure:
        shot = os.environ.get("CHENGLAN_E2E_SCREENSHOT")
        if shot and session.session_env:
            with open(shot, "wb") as f:
                f.write(session.tool("grim", "-", check=False))
        raise
    finally:
        e2e.GUARDS.clear()
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True)
    parser.add_argument("--qt-version", required=True, help="the Qt the program runs with, e.g. 6.8.2")
    parser.add_argument("--hosts", default=endpoints.DEFAULT_HOSTS)
    args = parser.parse_args()
    e2e.EXPECTED = endpoints.Expected(endpoints.hosts(args.hosts))
    missing = [tool for tool in ("sway", "wtype", "grim", "Xwayland", "setpriv", "dbus-daemon", "dbus-send", "fcitx5")
               if not shutil.which(tool)]
    if test_user.missing():
        missing.append(test_user.missing())
    if missing:
        print(f"FAIL: missing {', '.join(missing)}", file=sys.stderr)
        return 2
    return x_session.report(f"chenglan end-to-end in a Wayland session (sway with XWayland, Qt {args.qt_version})",
                            lambda: run_test(os.path.abspath(args.chenglan), args.qt_version, args.hosts))

if __name__ == "__main__":
    sys.exit(main())
