"""A stand-in for xdg-open, the desktop's way to the default browser: put first on the
program's PATH, it writes down what it was given and succeeds, so that a test sees the
hand-over without any browser. (xdg-open itself, without a desktop, would ask for the
default handler of http before $BROWSER: faking a browser is not enough.)

StandIn(folder)  makes folder/bin/xdg-open, and the record it writes, the tests' normal
                 user's (the program runs as that user)
  path(env_path) a PATH with the stand-in first
  calls()        [[arguments of one call], ...], complete calls only
"""
import os

import test_user

SCRIPT = """#!/bin/sh
# One call: the number of arguments, then each on a line of its own.
printf '%s\\n' "$#" "$@" >> '{record}'
"""


class StandIn:
    def __init__(self, folder):
        self.bin = os.path.join(folder, "bin")
        os.makedirs(self.bin)
        self.record = os.path.join(folder, "opened")
        open(self.record, "w").close()
        script = os.path.join(self.bin, "xdg-open")
        with open(script, "w") as f:
            f.write(SCRIPT.format(record=self.record))
        os.chmod(script, 0o755)
        os.chmod(folder, 0o755)
        test_user.give(folder)

    def path(self, env_path):
        return f"{self.bin}:{env_path}"

    def calls(self):
        with open(self.record, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")[:-1]
        found = []
        while lines:
            count = int(lines[0])
            if len(lines) < 1 + count:
                break  # still being written
            found.append(lines[1:1 + count])
            lines = lines[1 + count:]
        return found
