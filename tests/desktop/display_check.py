#!/usr/bin/env python3
"""Starts the built program where no display answers and checks that it says so in
one line and exits with code 1, rather than hanging or aborting.

Usage: display_check.py --chenglan PATH
Cases: DISPLAY unset; DISPLAY naming a server that is not there; DISPLAY naming a
socket that accepts the connection and then says nothing (a server still starting);
WAYLAND_DISPLAY naming a compositor that is not there, or a socket that never answers.
"""
import argparse
import os
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_user  # noqa: E402

WAIT = 30  # the program gives a silent server a few seconds; this only stops a hang


def free_display():
    for n in range(200, 300):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise SystemExit("FAIL: no free display number among :200..:299")


def start(chenglan, display, wayland=None):
    env = {k: v for k, v in test_user.environment(os.environ).items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if display is not None:
        env["DISPLAY"] = display
    if wayland is not None:
        env["WAYLAND_DISPLAY"] = wayland
    with tempfile.TemporaryDirectory(prefix="chenglan-display-") as runtime:
        env["XDG_RUNTIME_DIR"] = runtime
        test_user.give(runtime)
        try:
            done = subprocess.run(test_user.command([chenglan]), env=env, capture_output=True, timeout=WAIT)
        except subprocess.TimeoutExpired:
            return None, "still running after %d s" % WAIT
    return done.returncode, done.stderr.decode("utf-8", "replace")


def check(name, chenglan, display, message, failures, wayland=None):
    code, err = start(chenglan, display, wayland)
    expected = f"chenglan: {message}\n"
    if code != 1 or err != expected:
        failures.append(f"{name}: exit code {code}, printed {err!r}; want 1 and {expected!r}")
    else:
        print(f"  ok  {name}: {err.strip()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chenglan", required=True)
    chenglan = os.path.abspath(parser.parse_args().chenglan)
    failures = []

    check("DISPLAY not set", chenglan, None, "没有图形显示：未设置 DISPLAY（请在桌面会话中启动澄览）", failures)

    n = free_display()
    check("no server", chenglan, f":{n}", f"没有图形显示：DISPLAY=:{n} 上没有 X 服务器应答", failures)

    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    path = f"/tmp/.X11-unix/X{n}"
    silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        silent.bind(path)
        os.chmod(path, 0o777)  # as an X server's: the program runs as the tests' user
        silent.listen(8)  # accepts into its backlog and never answers
        check("a server that does not answer", chenglan, f":{n}",
              f"没有图形显示：DISPLAY=:{n} 上没有 X 服务器应答", failures)
    finally:
        silent.close()
        os.unlink(path)

    check("no Wayland compositor", chenglan, None, "没有图形显示：WAYLAND_DISPLAY=wayland-none 上没有 Wayland 合成器应答",
          failures, wayland="wayland-none")

    with tempfile.TemporaryDirectory(prefix="chenglan-silent-") as folder:
        os.chmod(folder, 0o755)
        path = os.path.join(folder, "wayland-silent")
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as silent:
            silent.bind(path)
            os.chmod(path, 0o777)
            silent.listen(8)
            check("a compositor that does not answer", chenglan, None,
                  f"没有图形显示：WAYLAND_DISPLAY={path} 上没有 Wayland 合成器应答", failures, wayland=path)

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
