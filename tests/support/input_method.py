"""fcitx5 with pinyin in a Sway session, as a user typing Chinese has it: a session bus
of the test's own (dbus-daemon), the input method's profile in the test's HOME, fcitx5
as the session's user. Every process goes with the session (x_session.Session).

Fcitx5(session, home)  writes the profile, starts the bus
  program_env(env, native)  env for the program: on a Wayland window of its own the
                            compositor's text-input (no Qt module named), through
                            XWayland fcitx5's Qt module over the bus
  start()                   fcitx5; returns once it answers on the bus
  takes_keys()              the client's text field whose keys fcitx5 takes, or None
  stop()
"""
import os
import select
import subprocess

import test_user
from x_session import WAIT, Failure, wait_until

# Pinyin after the plain keyboard, on from the first key: a user who types Chinese.
PROFILE = """\
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""
CONFIG = """\
[Behavior]
ActiveByDefault=True
ShareInputState=All
"""
# A bus with nothing to start on demand: neither the desktop's portals nor its
# accessibility bus come into the test.
BUS_CONFIG = """\
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={path}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Fcitx5:
    def __init__(self, session, home):
        self.session, self.home = session, home
        self.process = None
        config = os.path.join(home, ".config", "fcitx5")
        os.makedirs(config, exist_ok=True)
        for name, text in (("profile", PROFILE), ("config", CONFIG)):
            with open(os.path.join(config, name), "w") as f:
                f.write(text)
        test_user.give(home)

        # Not at $XDG_RUNTIME_DIR/bus, where D-Bus libraries look by themselves: only
        # what is told of this bus uses it.
        folder = os.path.join(session.tmp, "input-method")
        os.mkdir(folder, 0o700)
        bus_config = os.path.join(folder, "bus.conf")
        with open(bus_config, "w") as f:
            f.write(BUS_CONFIG.format(path=os.path.join(folder, "bus")))
        test_user.give(folder)
        read_end, write_end = os.pipe()
        try:
            session.start("dbus", test_user.command(["dbus-daemon", "--nofork", f"--config-file={bus_config}",
                                                     f"--print-address={write_end}"]),
                          env=session.env(), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        # The address comes once the bus takes connections.
        with os.fdopen(read_end) as told:
            self.address = told.readline().strip() if select.select([told], [], [], WAIT)[0] else ""
        if not self.address:
            raise Failure(f"the session bus did not start: {session.output('dbus')}")

    def env(self, env):
        return dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)

    def program_env(self, env, native):
        env = dict(env)
        if native:
            env.pop("QT_IM_MODULE", None)
            return env
        return dict(self.env(env), QT_IM_MODULE="fcitx")

    def start(self):
        env = self.env(self.session.env(HOME=self.home))
        env.pop("QT_IM_MODULE", None)
        # No network here: cloud pinyin's guesses would only come late.
        self.process = self.session.start("fcitx5", test_user.command(["fcitx5", "--disable=cloudpinyin"]),
                                          env=env)
        wait_until("fcitx5 on the session bus", lambda: self.input_contexts() is not None, guards=[self.running])

    def running(self):
        if self.process.poll() is not None:
            raise Failure(f"fcitx5 exited with code {self.process.returncode}:\n"
                          f"{self.session.output('fcitx5')[-3000:]}")

    def input_contexts(self):
        """fcitx5's own account of its clients' text fields, one line each ("IC [id]
        program:… frontend:… cap:… focus:0|1"); None while it is not on the bus."""
        done = subprocess.run(test_user.command(["dbus-send", "--session", "--print-reply=literal",
                                                 "--dest=org.fcitx.Fcitx5", "/controller",
                                                 "org.fcitx.Fcitx.Controller1.DebugInfo"]),
                              env=self.env(self.session.env()), capture_output=True, text=True, timeout=WAIT)
        if done.returncode != 0:
            return None
        return [line.strip() for line in done.stdout.splitlines() if line.strip().startswith("IC [")]

    def takes_keys(self):
        """fcitx5's line for the client's text field whose keys it now takes, or None.
        Through the client's own Qt module (frontend dbus) each key comes with its
        field's focus once the field's context is made; on Wayland fcitx5 asks for the
        keyboard grab in the step that gives a field its focus. (fcitx5-remote's state
        says "active" before either.)"""
        for line in self.input_contexts() or []:
            if " frontend:dbus " in line or (" frontend:wayland" in line and line.endswith(" focus:1")):
                return line
        return None

    def stop(self):
        if self.process:
            self.session.stop(self.process)
            self.process = None
