"""The normal user the tests run the program as, with the web engine's sandbox on, as
the program's users run it. Run as root (as CI is), that is the user
scripts/install-deps.sh --test makes; run as anyone else, that user.

command(argv)      argv run as that user, with the environment given to it unchanged
give(*paths)       those files and folders, and all below them, made that user's
environment(env)   env for a program run as that user: the sandbox left as the engine has it,
                   and no session bus unless the test gives one
"""
import os
import pwd
import subprocess

NAME = "chenglan-test"


def _root():
    return os.geteuid() == 0


def account():
    """(uid, gid, home) of the user the program runs as."""
    entry = pwd.getpwnam(NAME) if _root() else pwd.getpwuid(os.geteuid())
    return entry.pw_uid, entry.pw_gid, entry.pw_dir


def command(argv):
    if not _root():
        return list(argv)
    # setpriv, unlike runuser, leaves HOME and the rest of the environment as given.
    return ["setpriv", f"--reuid={NAME}", f"--regid={NAME}", "--init-groups", "--", *argv]


def give(*paths):
    if not _root():
        return
    uid, gid, _ = account()
    for path in paths:
        os.chown(path, uid, gid)
        for folder, dirs, files in os.walk(path):
            for name in dirs + files:
                os.chown(os.path.join(folder, name), uid, gid, follow_symlinks=False)


def environment(env):
    env = dict(env)
    env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
    # No session bus unless a test gives one: left unset where there is an X display,
    # libdbus starts a bus of its own for the program, which outlives the test.
    env.setdefault("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus")
    return env


def missing():
    """Why the tests cannot run as that user, or None: install-deps.sh --test makes it,
    and scripts/test.sh lets it reach the tree."""
    if not _root():
        return None
    try:
        pwd.getpwnam(NAME)
    except KeyError:
        return f"no user {NAME}: scripts/install-deps.sh --test makes it"
    if subprocess.run(command(["test", "-r", __file__]), capture_output=True).returncode != 0:
        return f"{NAME} cannot reach {os.path.dirname(__file__)}: scripts/test.sh opens the folders above the tree"
    return None
