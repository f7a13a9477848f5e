#!/usr/bin/env python3
"""Runs a command with the web engine's traffic routed to a local recording server.

Usage: with_recording_server.py [--garbage | --unreachable] [--screen] -- command [args...]

Starts recording_server.py on a free port of 127.0.0.1, speaking TLS with a test
authority made now, and runs the command as the tests' normal user (test_user.py) with
the engine's sandbox on, QTWEBENGINE_CHROMIUM_FLAGS pointing the engine at the server
as its proxy, a HOME of its own whose NSS database trusts that authority, RECORDING_LOG
naming the file where each request line lands and RECORDING_HEADERS the one with each
request's Accept-Language.
EXTRA_CHROMIUM_FLAGS, if set, adds to the engine's flags (a test's fake devices).
With --screen the engine also gets an X screen to share (an Xvfb under openbox, in
DISPLAY) while Qt itself stays on the platform the test chose: Qt 6.8's engine offers a
page's request to share the screen only where it finds one.
Returns the command's exit code and stops the server.
"""
import os
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_ca  # noqa: E402
import test_user  # noqa: E402
import x_session  # noqa: E402


def engine_environment(port, tmp, mode):
    env = test_user.environment(os.environ)
    env["QTWEBENGINE_CHROMIUM_FLAGS"] = (
        f"--proxy-server=http://127.0.0.1:{port} --proxy-bypass-list=<-loopback> "
        "--disable-gpu --disable-background-networking " + os.environ.get("EXTRA_CHROMIUM_FLAGS", ""))
    env["RECORDING_MODE"] = mode
    env["XDG_RUNTIME_DIR"] = os.path.join(tmp, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], 0o700, exist_ok=True)
    # A home of its own: what the tests save, and the download folder, stay in it.
    env["HOME"] = os.path.join(tmp, "home")
    os.makedirs(os.path.join(env["HOME"], "Downloads"), exist_ok=True)
    return env


def call(command, env, tmp):
    """The command as the tests' user, which owns the folder by then."""
    test_user.give(tmp)
    return subprocess.call(test_user.command(command), env=env)


def run_unreachable(command):
    # A port that was free a moment ago and that nobody listens on.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    with tempfile.TemporaryDirectory(prefix="chenglan-web-") as tmp:
        return call(command, engine_environment(port, tmp, "unreachable"), tmp)


def main():
    if test_user.missing():
        print(f"FAIL: {test_user.missing()}", file=sys.stderr)
        return 1
    args = sys.argv[1:]
    options = args[: args.index("--")]
    command = args[args.index("--") + 1:]
    garbage = "--garbage" in options
    if "--unreachable" in options:
        return run_unreachable(command)
    with tempfile.TemporaryDirectory(prefix="chenglan-web-") as tmp:
        log = os.path.join(tmp, "requests.log")
        headers = os.path.join(tmp, "headers.log")
        port_file = os.path.join(tmp, "port")
        open(log, "w").close()
        authority = test_ca.make(os.path.join(tmp, "ca"))
        server_args = [sys.executable, os.path.join(HERE, "recording_server.py"), "--log", log,
                       "--headers", headers, "--port-file", port_file, "--lifetime", "900", "--ca", authority]
        if garbage:
            server_args.append("--garbage")
        server = subprocess.Popen(server_args)
        try:
            deadline = time.monotonic() + 30
            while not os.path.exists(port_file):
                if time.monotonic() > deadline or server.poll() is not None:
                    print("recording server did not start", file=sys.stderr)
                    return 1
                time.sleep(0.05)
            port = open(port_file).read().strip()
            env = engine_environment(port, tmp, "garbage" if garbage else "pages")
            test_ca.trust(authority, env["HOME"])
            env["RECORDING_LOG"] = log
            env["RECORDING_HEADERS"] = headers
            if "--screen" not in options:
                return call(command, env, tmp)
            screen = x_session.Session("chenglan-screen-")
            try:
                screen.start_xvfb()
                screen.start_window_manager("openbox")
                env["DISPLAY"] = screen.display
                return call(command, env, tmp)
            finally:
                screen.close()
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
