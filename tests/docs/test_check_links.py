#!/usr/bin/env python3
"""The link check itself: it must find each kind of broken link, and must take the
anchors GitHub makes from headings (apostrophes and commas dropped, a repeated heading
numbered, Chinese kept) as existing; else the documents' own check proves nothing."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")

TARGET = """# Target

## The pane's duties
## Scaling, and why XWayland on Debian 12
## Figures
## Figures
## 澄览的窗口
## `QT_QPA_PLATFORM` and [Wayland](https://wayland.freedesktop.org/)
"""

GOOD = """# Good

[a](docs/target.md#the-panes-duties) [b](docs/target.md#scaling-and-why-xwayland-on-debian-12)
[c](docs/target.md#figures-1) [d](docs/target.md#%E6%BE%84%E8%A7%88%E7%9A%84%E7%AA%97%E5%8F%A3)
[e](docs/target.md#qt_qpa_platform-and-wayland) [f](#good) [g](docs/) [h](https://example.invalid/gone)
`[in code](docs/missing.md)`

```md
[in a fence](docs/missing.md)
```
"""

BROKEN = {
    "[a file](docs/missing.md)": "there is no docs/missing.md",
    "![a picture](docs/missing.png)": "there is no docs/missing.png",
    "[an anchor](docs/target.md#the-pane-duties)": "target.md has no heading whose anchor is #the-pane-duties",
    "[its own anchor](#nowhere)": "README.md has no heading whose anchor is #nowhere",
    "[a third figures](docs/target.md#figures-2)": "target.md has no heading whose anchor is #figures-2",
    "[a reference]: docs/gone.md": "there is no docs/gone.md",
}


class CheckLinks(unittest.TestCase):
    def check(self, readme):
        with tempfile.TemporaryDirectory() as tree:
            os.mkdir(os.path.join(tree, "docs"))
            with open(os.path.join(tree, "docs", "target.md"), "w", encoding="utf-8") as f:
                f.write(TARGET)
            with open(os.path.join(tree, "README.md"), "w", encoding="utf-8") as f:
                f.write(readme)
            return subprocess.run([sys.executable, CHECK, os.path.join(tree, "README.md"), os.path.join(tree, "docs")],
                                  capture_output=True, text=True)

    def test_good_links_pass(self):
        done = self.check(GOOD)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_each_broken_link_is_named(self):
        done = self.check(GOOD + "\n".join(BROKEN) + "\n")
        self.assertEqual(done.returncode, 1)
        reported = [line for line in done.stderr.splitlines() if line.startswith("FAIL:")]
        self.assertEqual(len(reported), len(BROKEN), done.stderr)
        for link, missing in BROKEN.items():
            target = link.split("](")[-1].rstrip(")") if "](" in link else link.split(": ")[1]
            self.assertTrue(any(f"link '{target}': {missing}" in line for line in reported),
                            f"{link} not reported as {missing!r}:\n{done.stderr}")


if __name__ == "__main__":
    unittest.main()
