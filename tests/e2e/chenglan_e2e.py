#!/usr/bin/env python3
"""Drives the real program with real X input under Xvfb, bare or under a window
manager, and checks, at a recording proxy, every address the web engine asks for:
over TLS, the proxy speaking it with a test authority that the program's HOME trusts.
The program runs as its users run it: a normal user (test_user.py), the engine's
sandbox on.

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
RECORDING_SERVER = os.path.join(SCRIPT_DIR, "..", "support", "recording_server.py")
sys.path.insert(0, os.path.join(SCRIPT_DIR, "..", "support"))
import endpoints  # noqa: E402
import pages  # noqa: E402
import recording_server  # noqa: E402
import test_ca  # noqa: E402
import test_user  # noqa: E402
import x_session  # noqa: E402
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
        port_file = os.path.join(session.tmp, "port")
        authority = test_ca.make(os.path.join(session.tmp, "ca"))
        session.start("server", [sys.executable, RECORDING_SERVER, "--log", log.path,
                                 "--port-file", port_file, "--lifetime", "300", "--ca", authority])
        wait_until("the recording server's port", lambda: os.path.exists(port_file))
        with open(port_file) as f:
            port = int(f.read())

        runtime_dir = os.path.join(session.tmp, "runtime")
        os.mkdir(runtime_dir, 0o700)
        home = os.path.join(session.tmp, "home")
        test_ca.trust(authority, home)
        test_user.give(home, runtime_dir)
        os.chmod(session.tmp, 0o755)
        env = dict(test_user.environment(os.environ),
                   DISPLAY=session.display,
                   HOME=home,
                   QTWEBENGINE_CHROMIUM_FLAGS=f"--proxy-server=http://127.0.0.1:{port} "
                                              "--proxy-bypass-list=<-loopback> --disable-gpu",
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
            wm_checked, final = window_manager_checks(session, main, log, final, "browserduties")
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
