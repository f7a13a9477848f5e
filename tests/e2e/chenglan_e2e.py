#!/usr/bin/env python3
"""Drives the real program with real X input under Xvfb, bare or under a window
manager, and checks, at a recording proxy, every address the web engine asks for:
over TLS, the proxy speaking it with a test authority that the program's HOME trusts.
The program runs as its users run it: a normal user (test_user.py), the engine's
sandbox on. Under a window manager also a link's address in a bubble over the pane, and
a window a page opens: its title, its place, its bar's buttons and its keys, the
hand-over of its page to the desktop's browser (a stand-in xdg-open), its closing alone.

Usage: chenglan_e2e.py --chenglan PATH --map-watch PATH --paint-wait PATH [--hosts HOST_TABLE]
                       [--wm none|openbox|xfwm4]
Needs Xvfb, xdotool, x11-utils and openbox (which the bare run starts late); with --wm
also wmctrl, the window manager and for xfwm4 dbus-daemon. Exits 0 when every check
passed.
"""
import argparse
import functools
import os
import shutil
import subprocess
import sys
import time

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SCRIPT_DIR, "..", "support"))
import endpoints  # noqa: E402
import page_bar  # noqa: E402
import pages  # noqa: E402
import recording_server  # noqa: E402
import test_user  # noqa: E402
import x_session  # noqa: E402
from browser_stand_in import StandIn  # noqa: E402
from x_pixels import Screen  # noqa: E402
from x_session import WAIT, Failure, Session  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
SCREEN = (0, 0, WIDTH, HEIGHT)
UNIT = WIDTH // 13
BUTTON_BAR_TOP, BAR_HEIGHT = 24, 24
BUTTONS = ["百度", "谷歌", "雅虎", "网易", "搜狐", "SOSO搜搜", "微软", "中搜", "新浪", "百度文库", "文档搜索", "百度国学", "谷歌学术"]
KEYWORD_BOX_CENTRE = (UNIT + 5 * UNIT // 2, 12)
TOPIC_LIST_LEFT = 7 * UNIT  # 组合框1, "博览群书"
PANE_BACKGROUND = (WIDTH // 2, HEIGHT - 200)  # in the window: the page's background, away from its text

EXPECTED = endpoints.Expected(endpoints.hosts())  # --hosts may name the build's own table


def opengl_drivers(pid):
    """The OpenGL drivers the process has loaded: Mesa's, its rasterizers and LLVM."""
    with open(f"/proc/{pid}/maps") as maps_file:
        return sorted({line.split()[-1] for line in maps_file
                       if any(name in line for name in ("GLX_mesa", "EGL_mesa", "_dri.so", "libLLVM", "libgallium"))})


def get(address):
    """The request for an http:// address: over TLS, which the proxy speaks for these hosts."""
    return f"GET {recording_server.fetched(address)}"


def live_search(wire_keyword):
    return get(EXPECTED.live_search(wire_keyword))


# Checks run on every poll, so a crashed program fails the wait at once.
GUARDS = []
QUESTION = "提醒:"  # the title of the question before closing
wait_until = functools.partial(x_session.wait_until, guards=GUARDS)


class RequestLog:
    """The proxy's log, read in steps: each step sees only the requests since the last.
    The tunnels that TLS goes through ("CONNECT host:443") are no requests: tunnels()
    lists them."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def all_lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        # A line still being written has no newline yet.
        return [line for line in text.split("\n")[:-1] if not line.endswith("/favicon.ico")]

    def lines(self):
        return [line for line in self.all_lines() if not line.startswith("CONNECT ")]

    def tunnels(self):
        return [line for line in self.all_lines() if line.startswith("CONNECT ")]

    def new(self):
        return self.lines()[self.seen:]

    def expect(self, expected, tolerated=()):
        """Waits for the expected request; every other new request must be tolerated."""
        fresh = wait_until(f"request {expected!r} (new requests so far: {self.new()})",
                           lambda: (lambda new: new if expected in new else None)(self.new()))
        stray = [line for line in fresh if line != expected and line not in tolerated]
        if stray:
            raise Failure(f"while waiting for {expected!r} also got unexpected requests {stray}")
        self.seen += len(fresh)
        return fresh

    def expect_nothing_but(self, tolerated):
        stray = [line for line in self.new() if line not in tolerated]
        if stray:
            raise Failure(f"unexpected requests {stray}")


def button_centre(name):
    i = BUTTONS.index(name)
    return (i * UNIT + UNIT // 2, BUTTON_BAR_TOP + BAR_HEIGHT // 2)


def wait_framed_on_screen(session, window, what):
    """Until the window's frame, as drawn and as its extents say, is the screen."""
    drawn = lambda: session.geometry(session.top_level(window))
    try:
        wait_until(what, lambda: drawn() == SCREEN and session.outer_geometry(window) == SCREEN)
    except Failure:
        raise Failure(f"{what}: the frame is at {drawn()}, by its extents at {session.outer_geometry(window)}, "
                      f"not at {SCREEN}")


def close_request_answered_no(session, request, what):
    """Asks to close; the question comes, and No keeps the program running."""
    request()
    box = wait_until(f"the 提醒: message box after {what}", lambda: session.find_window(QUESTION))
    session.focus(box)
    session.x("xdotool", "key", "n")
    wait_until(f"the message box to go after No to {what}", lambda: session.find_window(QUESTION) is None)


def window_manager_checks(session, main, log, previous, keyword):
    """What the window manager does to the window: close requests, minimising and
    restoring, a resize request. Returns the checks made."""
    checked = []
    title = "澄览"

    def unchanged(after):
        for guard in GUARDS:  # still running
            guard()
        if session.find_window(title) != main or session.outer_geometry(main) != SCREEN:
            raise Failure(f"the window is gone or moved after {after}")

    close_request_answered_no(session, lambda: session.x("wmctrl", "-c", title), "the close button")
    unchanged("No to the close button")
    checked.append("close button (wmctrl -c), then No: asked, still running, window in place")

    def alt_f4():
        session.focus(main)
        session.x("xdotool", "key", "--clearmodifiers", "alt+F4")

    close_request_answered_no(session, alt_f4, "Alt+F4")
    unchanged("No to Alt+F4")
    checked.append("Alt+F4, then No: asked, still running, window in place")

    # Restored, the window is laid out as before: a button is where the layout puts it.
    session.x("xdotool", "windowminimize", "--sync", main)
    wait_until("the window minimised", lambda: "_NET_WM_STATE_HIDDEN" in session.states(main))
    session.focus(main)  # restores it
    # openbox animates the frame while the window inside is already back in place.
    wait_framed_on_screen(session, main, "the restored window's frame back on the screen")
    session.click(*button_centre("谷歌学术"), window=main)
    expected = get(EXPECTED.search("谷歌学术", keyword))
    log.expect(expected, tolerated=[previous])
    checked.append(f"minimised and restored, frame on the screen; clicking 谷歌学术: {expected}")

    # The frame is fixed: the window manager may move the window, never resize it.
    size = session.geometry(main)[2:]
    session.x("wmctrl", "-r", title, "-e", "0,100,100,800,600")
    wait_until("the window moved by the resize request", lambda: session.geometry(main)[:2] == (100, 100))
    if session.geometry(main)[2:] != size:
        raise Failure(f"a resize request changed the size from {size} to {session.geometry(main)[2:]}")
    checked.append(f"a resize request (wmctrl -e) moved the window, its size stayed {size[0]}x{size[1]}")
    return checked, expected


def type_keyword(session, main, log, typed, previous):
    """The keyword typed over the one in the box: returns the live search for it, once asked."""
    session.click(*KEYWORD_BOX_CENTRE, window=main)
    session.focus(main)
    session.x("xdotool", "key", "ctrl+a")
    session.x("xdotool", "type", "--delay", "60", typed)
    final = live_search(typed)
    log.expect(final, tolerated=[previous] + [live_search(typed[:i]) for i in range(1, len(typed))])
    return final


def browser_duties(session, main, log, previous, final):
    """The page for the keyword "browserduties" (the recording server's): a click on its
    right half puts it full screen and Esc brings it back; its link saves a file where
    the save dialog is told. Returns the checks made."""
    checked = []
    session.click(*KEYWORD_BOX_CENTRE, window=main)
    session.focus(main)
    session.x("xdotool", "key", "ctrl+a")
    typed = "browserduties"
    session.x("xdotool", "type", "--delay", "60", typed)
    log.expect(final, tolerated=[previous] + [live_search(typed[:i]) for i in range(1, len(typed))])
    colour = pages.colour_of(final.split(" ", 1)[1])
    background = (WIDTH // 4, HEIGHT - 200)  # the pane's bottom left: neither link nor click target
    if session.painted(*background, colour, window=main) is None:
        raise Failure(f"the page for {final!r} was never shown in the pane")

    # Full screen: the page covers the whole screen, the keyword box's row included.
    session.click(WIDTH * 3 // 4, HEIGHT // 2, window=main)
    full = wait_until("the page's full screen window", lambda: session.find_window("test page"))
    wait_until("the full screen window to cover the screen", lambda: session.geometry(full) == SCREEN)
    if session.painted(WIDTH // 4, 4, colour) is None:  # clear of the click target and its outline
        raise Failure("the page in full screen does not cover the top of the screen")
    session.focus(full)
    session.x("xdotool", "key", "Escape")
    wait_until("full screen to end on Esc", lambda: session.find_window("test page") is None)
    time.sleep(1.5)  # proves an absence: a slow machine can only pass it wrongly
    if session.find_window(QUESTION) is not None:
        raise Failure("Esc in full screen asked to close the program")
    if session.outer_geometry(main) != SCREEN or session.painted(*background, colour, window=main) is None:
        raise Failure("after full screen the pane is not back as it was")
    log.expect_nothing_but([final])  # the same page, never loaded again
    checked.append("a click put the page full screen over the whole screen; Esc gave it back to the pane, "
                   "not reloaded, no question")

    # A download: the save dialog is told where, the bytes arrive there and nowhere else.
    session.click(WIDTH // 4, 150, window=main)
    host = final.split(" ", 1)[1].split("/")[2]
    log.expect(get(f"http://{host}/attach/e2e.txt?size=300000"), tolerated=[final])
    dialog = wait_until("the save dialog 另存为", lambda: session.find_window("另存为"))
    session.focus(dialog)
    target = os.path.join(session.tmp, "saved", "saved-e2e.txt")
    os.mkdir(os.path.dirname(target))
    test_user.give(os.path.dirname(target))
    session.x("xdotool", "key", "ctrl+a")
    session.x("xdotool", "type", "--delay", "20", target)
    session.x("xdotool", "key", "Return")
    done = wait_until("the download window saying it is done", lambda: session.find_window("下载完成 - saved-e2e.txt"))
    with open(target, "rb") as f:
        if f.read() != recording_server.pattern(300000):
            raise Failure("the saved file does not hold the bytes the server sent")
    if os.listdir(os.path.dirname(target)) != ["saved-e2e.txt"]:
        raise Failure(f"the download left other files: {os.listdir(os.path.dirname(target))}")
    session.focus(done)
    session.x("xdotool", "key", "Escape")
    wait_until("the download window to close on Esc", lambda: session.find_window("下载完成 - saved-e2e.txt") is None)
    checked.append("a click on a link, the save dialog told a path by typing: 300000 bytes there, nothing else; "
                   "Esc closed the download window")
    return checked


# A page window's title: the page's own, in directional isolates, then the program's name.
FIRST_PAGE, SECOND_PAGE = "\u2068第一页\u2069 - 澄览", "\u2068第二页\u2069 - 澄览"
BUBBLE = "F1F3F4"  # the link bubble's background


def hex_colour(pixel):
    return "".join(f"{v:02X}" for v in pixel)


class XDesk:
    """The page window tour's way to the screen on an X server: xdotool's pointer and keys,
    window names as the window manager reads them, the root window's pixels."""

    alt_reaches_the_program = True

    def __init__(self, session, main):
        self.session, self.main = session, main
        self.screen = Screen(session.display)

    def close(self):
        self.screen.close()

    def page_windows(self):
        """The program's mapped windows named like a page window."""
        return self.session.x("xdotool", "search", "--onlyvisible", "--name", " - 澄览$", check=False).split()

    def title(self, window):
        return self.session.x("xdotool", "getwindowname", window, check=False).rstrip("\n")

    def client(self, window):
        return self.session.geometry(window)

    def main_client(self):
        return self.session.geometry(self.main)

    def grab(self, x, y, width, height):
        return self.screen.grab(x, y, width, height)[2]

    def move(self, x, y):
        self.session.x("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, x, y):
        self.session.click(x, y)

    def key(self, name, modifier=None):
        self.session.x("xdotool", "key", "--clearmodifiers", f"{modifier}+{name}" if modifier else name)

    def focus(self, window):
        self.session.focus(window)

    def painted(self, x, y, colour):
        return self.session.painted(x, y, colour) is not None

    def shown(self, title):
        return self.session.find_window(title) is not None

    def placed(self, window):
        """A share of the screen, a step in from its top left (no panels here: the screen is
        the available area), its frame on the screen."""
        client = self.session.geometry(window)
        x, y, width, height = self.session.outer_geometry(window)
        if client != (WIDTH // 10, HEIGHT // 20, WIDTH * 3 // 4, HEIGHT * 17 // 20) or x < 0 or y < 0 \
                or x + width > WIDTH or y + height > HEIGHT:
            raise Failure(f"the page window's client area is {client}, not 3/4 x 17/20 of the screen at 1/10 "
                          f"across and 1/20 down, or its frame {x, y, width, height} leaves the screen")
        return f"its client area {client[2]}x{client[3]} at {client[0]},{client[1]}, its frame on the screen"

    def close_request(self, window):
        """The window manager's close (the close button's path)."""
        self.session.x("wmctrl", "-i", "-c", window)
        return "the window manager's close (wmctrl -c)"


def pane_corner(rows, colour):
    """The pixel just inside the pane's lower-left corner, in a picture of the bottom of
    the main window showing a page of that colour: (x, y) in the picture. None while
    something covers the corner: its bottom row must be the one the far right shows."""
    def bottom(column):
        return max((r for r, row in enumerate(rows) if hex_colour(row[column]) == colour), default=None)

    lowest = bottom(20)
    if lowest is None or lowest != bottom(len(rows[0]) - 20):
        return None
    left = min(c for c, pixel in enumerate(rows[lowest]) if hex_colour(pixel) == colour)
    return left + 2, lowest - 2


def link_bubble(desk, colour):
    """The pointer over a link in the pane (its top half, on a page of that colour): its
    address along the pane's lower-left corner, dark on light grey; the pointer away:
    the page there again."""
    mx, my, mw, mh = desk.main_client()
    link, away = (mx + mw // 2, my + mh // 3), (mx + mw // 2, my + mh * 7 // 8)
    desk.move(*away)
    left, top = mx, my + mh - 80
    corner = wait_until("the pane's lower-left corner, bare",
                        lambda: pane_corner(desk.grab(left, top, mw, 80), colour))
    x, y = left + corner[0], top + corner[1]
    desk.move(*link)
    if not desk.painted(x, y, BUBBLE):
        raise Failure(f"with the pointer over a link the pane's lower-left corner at {x},{y} is "
                      f"{hex_colour(desk.grab(x, y, 1, 1)[0][0])}, not the bubble's {BUBBLE}")
    text = desk.grab(x + 2, y - 14, 150, 12)  # above the bubble's margin: its text's line
    if not any(max(pixel) < 0x70 for row in text for pixel in row):
        raise Failure("the link bubble shows no dark text")
    desk.move(*away)
    if not desk.painted(x, y, colour):
        raise Failure(f"with the pointer off the link the pane's lower-left corner is not the page's {colour} again")
    return "the pointer over a link: its address in a bubble along the pane's lower-left corner, dark on " \
           "light grey; off the link: the page there again"


def page_window_tour(desk, log, opener, stand_in):
    """A link with target=_blank in the pane, clicked: a window of its own, titled after
    its page, whose bar's buttons and keys browse, which hands its page to the desktop's
    browser, and which Ctrl+W closes alone. The pane shows `opener`, whose link covers
    the top half of the view. Never the exit question meanwhile."""
    checked = []
    host = opener.split(" ", 1)[1].split("/")[2]
    first, second = get(f"http://{host}/page/window-first"), get(f"http://{host}/page/window-second")

    def no_question():
        if desk.shown(QUESTION):
            raise Failure("the exit question 提醒: came during the page window's tour")

    GUARDS.append(no_question)
    try:
        mx, my, mw, mh = desk.main_client()
        desk.click(mx + mw // 2, my + mh // 3)
        log.expect(first, tolerated=[opener])
        window = wait_until("a page window", lambda: (desk.page_windows() or [None])[0])
        try:
            wait_until(f"the page window titled {FIRST_PAGE!r}", lambda: desk.title(window) == FIRST_PAGE)
        except Failure:
            raise Failure(f"the page window is titled {desk.title(window)!r}, not {FIRST_PAGE!r}")
        checked.append(f"a link with target=_blank opened a window of its own, titled {FIRST_PAGE!r}, "
                       f"{desk.placed(window)}")

        # The pages take their titles with their load event: a window so titled has its
        # page loaded, and the bar's reload button reloads rather than stops.
        def titled(title, after):
            try:
                wait_until(f"the title {title!r} after {after}", lambda: desk.title(window) == title)
            except Failure:
                raise Failure(f"after {after} the page window is titled {desk.title(window)!r}, not {title!r}")

        # The bar, as drawn, with no button under the pointer.
        x, y, width, height = desk.client(window)
        desk.move(x + width // 2, y + height * 7 // 8)
        strip = lambda: desk.grab(x, y, width, 80)
        try:
            bar = wait_until("the page window's bar, drawn", lambda: page_bar.controls(strip()))
        except Failure:
            raise Failure(f"no back, forward and reload buttons found along the page window's top: "
                          f"{page_bar.explain(strip())}")
        page_top = y + bar["height"]

        def press(name, expected, title=None):
            desk.click(x + bar[name][0], y + bar[name][1])
            log.expect(expected)
            if title:
                titled(title, f"the bar's {name} button")

        desk.click(x + width // 2, page_top + (height - bar["height"]) // 4)  # the page's link
        log.expect(second)
        titled(SECOND_PAGE, "a link in the page")
        press("back", first, FIRST_PAGE)
        press("forward", second, SECOND_PAGE)
        press("reload", second)
        checked.append("in the page window: a link to a second page; the bar's back, forward and reload asked "
                       "for the first page, the second and the second again, the title following")

        desk.focus(window)
        keys = [("F5", "F5", None, second, None), ("Ctrl+R", "r", "ctrl", second, None)]
        if desk.alt_reaches_the_program:
            keys[:0] = [("Alt+Left", "Left", "alt", first, FIRST_PAGE),
                        ("Alt+Right", "Right", "alt", second, SECOND_PAGE)]
        else:
            print(f"skipped: Alt+Left and Alt+Right in the page window: {desk.why_no_alt}", flush=True)
        for said, name, modifier, expected, title in keys:
            desk.key(name, modifier)
            log.expect(expected)
            if title:
                titled(title, said)
        checked.append(f"keys in the page window: {', '.join(said for said, *_ in keys)}: "
                       f"{'back to the first page, forward to the second, ' if desk.alt_reaches_the_program else ''}"
                       "the page asked for again, twice")

        desk.key("f", "ctrl")
        wait_until("the find window 查找 after Ctrl+F in the page window", lambda: desk.shown("查找"))
        desk.key("Escape")
        wait_until("the find window to close on Esc", lambda: not desk.shown("查找"))
        desk.focus(window)
        desk.key("Escape")  # the page's; no question (the guard), the window stays
        checked.append("Ctrl+F in the page window: the find window; Esc closed it; Esc in the page asked nothing")

        desk.click(x + bar["open"][0], y + bar["open"][1])
        address = second.split(" ", 1)[1]
        calls = wait_until("xdg-open to be called", stand_in.calls)
        if calls != [[address]]:
            raise Failure(f"在浏览器中打开 called xdg-open with {calls}, want once with {address!r}")
        checked.append(f"在浏览器中打开 handed {address} to xdg-open")

        desk.focus(window)
        desk.key("w", "ctrl")
        wait_until("the page window to close on Ctrl+W", lambda: window not in desk.page_windows())
        time.sleep(1.5)  # proves an absence: a slow machine can only pass it wrongly
        no_question()
        if not desk.shown("澄览"):
            raise Failure("Ctrl+W in the page window closed the main window")
        log.expect_nothing_but([])
        if len(stand_in.calls()) != 1:
            raise Failure(f"one click on 在浏览器中打开 called xdg-open {len(stand_in.calls())} times")
        checked.append("Ctrl+W closed the page window alone: the main window stays, no question, no request")

        # Opened again, the window goes on the desktop's close too.
        mx, my, mw, mh = desk.main_client()
        desk.click(mx + mw // 2, my + mh // 3)
        log.expect(first)
        window = wait_until("the page window again", lambda: (desk.page_windows() or [None])[0])
        how = desk.close_request(window)
        wait_until(f"the page window to close on {how}", lambda: window not in desk.page_windows())
        time.sleep(1.5)  # proves an absence: a slow machine can only pass it wrongly
        no_question()
        if not desk.shown("澄览"):
            raise Failure(f"{how} of the page window closed the main window")
        log.expect_nothing_but([])
        checked.append(f"{how} closed a page window alone, no question")
    finally:
        GUARDS.remove(no_question)
    return checked


def run(chenglan, wm, map_watch, paint_wait):
    checked = []
    session = Session("chenglan-e2e-", screen=(WIDTH, HEIGHT))
    try:
        session.start_xvfb()
        if wm != "none":
            session.start_window_manager(wm)
        session.watch_maps(map_watch)
        session.watch_paint(paint_wait)

        log = RequestLog(os.path.join(session.tmp, "requests.log"))
        port, authority = recording_server.start_in(session, log.path)

        home, runtime_dir = session.user_home(authority)
        # The desktop's default browser, as the program finds it: a stand-in that tells.
        stand_in = StandIn(os.path.join(session.tmp, "browser"))
        env = dict(test_user.environment(os.environ),
                   DISPLAY=session.display,
                   HOME=home,
                   PATH=stand_in.path(os.environ.get("PATH", "/usr/bin:/bin")),
                   QTWEBENGINE_CHROMIUM_FLAGS=recording_server.engine_flags(port),
                   XDG_RUNTIME_DIR=runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        program = session.start("chenglan", test_user.command([chenglan]), env=env)

        def still_running():
            if program.poll() is not None:
                raise Failure(f"chenglan exited early with code {program.returncode}:\n{session.output('chenglan')}")

        GUARDS.append(still_running)

        # a. The start page.
        start_page = get(EXPECTED.start_page())
        log.expect(start_page)
        checked.append("start page requested: " + start_page)

        # b. The main window's outer frame, the window manager's frame included, is the
        # screen from the moment it is mapped; the window is not maximised.
        main = wait_until("the main window 澄览", lambda: session.find_window("澄览"))
        at_map, now = session.outer_geometry_at_map(main), session.outer_geometry(main)
        if at_map != SCREEN or now != SCREEN:
            raise Failure(f"the main window's frame is {at_map} when mapped and {now} then, want {SCREEN}")
        if session.states(main) & {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}:
            raise Failure(f"the main window is maximised: {session.states(main)}")
        checked.append(f"main window's outer frame at 0,0 size {WIDTH}x{HEIGHT} when mapped, not maximised")

        # The web view arrives after the map without the window being made anew: once
        # the start page is on the screen, the window mapped then is still the only one.
        if session.painted(*PANE_BACKGROUND, pages.colour_of(start_page.split(" ", 1)[1]), window=main) is None:
            raise Failure("the start page was never shown in the pane")
        maps = [line.split()[1] for line in session.output("maps").splitlines() if line.startswith("mapped ")]
        if maps != [session.top_level(main)]:
            raise Failure(f"top-level windows mapped by the time the start page was shown: {maps}, "
                          f"want only the main window's {session.top_level(main)}")
        checked.append("the start page shown in the pane, the window mapped at the start still the only one")

        # Xvfb offers no direct rendering: the program draws in software and loads no
        # OpenGL driver at all (Mesa's software rasterizer would cost its start-up time
        # and memory for nothing).
        drivers = opengl_drivers(program.pid)
        if drivers:
            raise Failure(f"OpenGL drivers loaded under Xvfb: {drivers}")
        checked.append("no OpenGL driver loaded under Xvfb")

        # c. Each keystroke in the keyword box (focused at start) searches at once.
        session.focus(main)
        session.x("xdotool", "type", "a")
        log.expect(live_search("a"))
        session.x("xdotool", "type", "b")
        log.expect(live_search("ab"), tolerated=[live_search("a")])
        checked.append("typing a, b searched word=a, then word=ab")

        # d, e. Real clicks on search buttons use the keyword typed.
        clicks = [(button, get(EXPECTED.search(button, "ab"))) for button in ("谷歌", "百度文库")]
        previous = live_search("ab")
        for button, expected in clicks:
            session.click(*button_centre(button), window=main)
            log.expect(expected, tolerated=[previous])  # a late twin of the previous navigation is fine
            checked.append(f"clicking {button}: {expected}")
            previous = expected

        # f. Dropping down 组合框1 and picking its first item, 时事政治, searches for it.
        session.click(TOPIC_LIST_LEFT + UNIT - 8, 12, window=main)
        popup = wait_until("the drop-down list of 组合框1", lambda: session.find_popup([main]))
        px, py, pw, ph = session.geometry(popup)
        if not (abs(px - session.geometry(main)[0] - TOPIC_LIST_LEFT) <= 2 and pw >= UNIT - 2 and ph > 40):
            raise Failure(f"the drop-down list is at {(px, py, pw, ph)}, not under 组合框1")
        # Qt takes a release within the double-click interval (400 ms) of the list dropping
        # down as the end of the click that opened it, and picks nothing; a user is slower.
        time.sleep(0.6)
        session.click(px + pw // 3, py + 8)  # inside the first row whatever the font
        topic = get(EXPECTED.topic_search("%E6%97%B6%E4%BA%8B%E6%94%BF%E6%B2%BB"))
        log.expect(topic, tolerated=[previous])
        checked.append(f"choosing 时事政治 from 博览群书: {topic}")

        # g. A keyword with a space and "&" goes out as the engine escapes it: the
        # space as %20, the & left alone to split the query.
        session.click(*KEYWORD_BOX_CENTRE, window=main)
        session.focus(main)
        session.x("xdotool", "key", "ctrl+a")
        typed = "a b&c"
        session.x("xdotool", "type", "--delay", "60", typed)
        wire = lambda s: s.replace(" ", "%20")
        prefixes = [live_search(wire(typed[:i])) for i in range(1, len(typed))]
        final = live_search(wire(typed))
        log.expect(final, tolerated=[topic] + prefixes)
        checked.append(f"typing {typed!r} over the selected keyword: {final}")

        def escape_then_no(where):
            close_request_answered_no(session, lambda: session.x("xdotool", "key", "Escape"), f"Esc in {where}")

        # Esc in the browser pane: the page gets it first; left unused, it asks to close.
        # The page asked for last must be in place first: an Esc that reaches the page
        # being replaced goes with it, as in any browser.
        pane_centre = (WIDTH // 2, HEIGHT // 2)
        if session.painted(*PANE_BACKGROUND, pages.colour_of(final.split(" ", 1)[1]), window=main) is None:
            raise Failure(f"the page for {final!r} was never shown in the pane")
        session.click(*pane_centre, window=main)
        escape_then_no("the pane")
        checked.append("Esc in the pane, page not using it: asked, No keeps running")

        # A page that takes Esc for itself (the test server serves one for this keyword) keeps it.
        session.click(*KEYWORD_BOX_CENTRE, window=main)
        session.focus(main)
        session.x("xdotool", "key", "ctrl+a")
        typed = "keepescape"
        session.x("xdotool", "type", "--delay", "60", typed)
        prefixes = [live_search(typed[:i]) for i in range(1, len(typed))]
        previous, final = final, live_search(typed)
        log.expect(final, tolerated=[previous] + prefixes)
        session.click(*pane_centre, window=main)
        session.x("xdotool", "key", "Escape")
        time.sleep(1.5)  # proves an absence: a slow machine can only pass it wrongly
        if session.find_window(QUESTION) is not None:
            raise Failure("Esc asked to close although the page used it")
        checked.append("Esc in the pane, page using it: no question")

        # A page's full screen and a download, with real clicks and keys.
        previous, final = final, live_search("browserduties")
        duty_checks = browser_duties(session, main, log, previous, final)
        checked += duty_checks

        if wm != "none":  # the bare run would repeat the openbox run's, under the openbox it starts late
            previous, final = final, type_keyword(session, main, log, "browserwindow", final)
            if session.painted(*PANE_BACKGROUND, pages.colour_of(final.split(" ", 1)[1]), window=main) is None:
                raise Failure(f"the page for {final!r} was never shown in the pane")
            desk = XDesk(session, main)
            try:
                checked.append(link_bubble(desk, pages.colour_of(final.split(" ", 1)[1])))
                checked += page_window_tour(desk, log, final, stand_in)
            finally:
                desk.close()

        if wm == "none":
            # A window manager started only now reports its frame after the window was
            # mapped: the window is fitted into it at once. (The click below then gives
            # the window the keyboard, as a user's would.)
            session.start_window_manager("openbox")
            wait_framed_on_screen(session, main, "the window fitted into openbox's frame")
            checked.append("openbox started late: the window refitted, its outer frame on the screen")

        # h. Esc asks before closing: No keeps the program, Yes ends it with code 0.
        session.click(*KEYWORD_BOX_CENTRE, window=main)
        escape_then_no("the keyword box")
        still_running()
        if session.find_window("澄览") != main:
            raise Failure("the main window is gone after answering No")
        checked.append("Esc, then No: still running")

        if wm != "none":
            wm_checked, final = window_manager_checks(session, main, log, final, "browserwindow")
            checked += wm_checked

        # The last close request, Esc or the window manager's, answered Yes.
        if wm == "none":
            session.focus(main)
            session.x("xdotool", "key", "Escape")
        else:
            session.x("wmctrl", "-c", "澄览")
        box = wait_until("the 提醒: message box again", lambda: session.find_window(QUESTION))
        session.focus(box)
        session.x("xdotool", "key", "Return")  # Yes is the default button
        GUARDS.clear()  # exiting is now the point
        try:
            code = program.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("chenglan still runs after answering Yes")
        if code != 0:
            raise Failure(f"chenglan exited with code {code} after Yes:\n{session.output('chenglan')}")
        checked.append(f"{'Esc' if wm == 'none' else 'close button'}, then Yes (Return): exited with code 0")

        log.expect_nothing_but([final])
        checked.append("no request other than those expected")
        requested = {line.split("/")[2] for line in log.lines()}
        cleartext = [line for line in log.lines() if not line.startswith("GET https://")]
        strays = [line for line in log.tunnels() if line.split()[1].rsplit(":", 1)[0] not in requested]
        if cleartext or strays:
            raise Failure(f"requests in cleartext {cleartext}, tunnels to hosts never asked {strays}")
        checked.append(f"every request over TLS, through {len(log.tunnels())} tunnels to the hosts asked")
        return checked
    except Failure:
        shot = os.environ.get("CHENGLAN_E2E_SCREENSHOT")
        if shot and session.display:
            subprocess.run(["import", "-display", session.display, "-window", "root", shot],
                           capture_output=True, timeout=WAIT)
        raise
    finally:
        GUARDS.clear()
        session.close()


def main():
    global EXPECTED
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True, help="the built program")
    parser.add_argument("--map-watch", required=True, help="the tests' map_watch program")
    parser.add_argument("--paint-wait", required=True, help="the tests' paint_wait program")
    parser.add_argument("--hosts", default=endpoints.DEFAULT_HOSTS, help="the host table it was built with")
    parser.add_argument("--wm", choices=("none", "openbox", "xfwm4"), default="none",
                        help="the window manager to run under")
    args = parser.parse_args()
    EXPECTED = endpoints.Expected(endpoints.hosts(args.hosts))
    chenglan = os.path.abspath(args.chenglan)
    if not (os.path.isfile(chenglan) and os.access(chenglan, os.X_OK)):
        print(f"FAIL: {chenglan} is no executable file", file=sys.stderr)
        return 2
    tools = ["Xvfb", "xdotool", "xwininfo", "xprop", "xmessage", "openbox"]
    if args.wm != "none":
        tools += ["wmctrl", args.wm] + (["dbus-daemon"] if args.wm == "xfwm4" else [])
    missing = [tool for tool in tools if not shutil.which(tool)]
    if test_user.missing():
        missing.append(test_user.missing())
    if missing:
        print(f"FAIL: missing tools: {', '.join(missing)}", file=sys.stderr)
        return 2
    return x_session.report(f"chenglan end-to-end ({'no window manager' if args.wm == 'none' else args.wm})",
                            lambda: run(chenglan, args.wm, os.path.abspath(args.map_watch),
                                        os.path.abspath(args.paint_wait)))


if __name__ == "__main__":
    sys.exit(main())
