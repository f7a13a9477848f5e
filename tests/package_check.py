#!/usr/bin/env python3
"""Builds the Debian package with scripts/package.sh and checks it with Debian's own
tools, then starts the program from the package's extracted files.

Usage: package_check.py --build DIR
  DIR is the Release tree package.sh builds in; kept between runs, it is only rebuilt
  where something changed.

Checks: lintian reports no error, and no warning but those accepted below; appstreamcli
and desktop-file-validate pass the metainfo and the .desktop entry; the metainfo's
release is the package's version; the package depends on Qt WebEngine, the CJK font,
Qt's translations and its Wayland platform; its AppArmor profile parses where AppArmor knows its rule (ABI
4.0), and its maintainer scripts, run on a root of their own (DPKG_ROOT), put it in
place only there and take it away on purge; the program started from the extracted
package as the tests' normal user (offscreen, its traffic routed to a local recording
server) loads the web engine module of the extracted tree and asks for its start page.
Installs nothing: lintian and the other tools come from scripts/install-deps.sh --test.
"""
import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "support"))
import endpoints  # noqa: E402
import recording_server  # noqa: E402

HOSTS = os.path.join(SOURCE, "search", "endpoint_hosts.def")  # package.sh builds with it
# AppStream 0.16 (Debian 12) does not know <developer> yet, which AppStream 1.0
# (Debian 13) asks every component for; the older validator notes it as an unknown tag.
ACCEPTED_APPSTREAM_INFOS = {"unknown-tag developer"}

TOOLS = ["dpkg-deb", "lintian", "appstreamcli", "desktop-file-validate"]
START_WAIT = 60  # seconds; a module that fails to load leaves the program at its error box

# Lintian warnings the package may raise, each with the reason it is accepted (none today).
ACCEPTED_WARNINGS = {}

# What the program needs at run time: the engine, and what it loads without linking.
REQUIRED_DEPENDENCIES = ["libqt6webenginewidgets6", "fonts-noto-cjk", "qt6-translations-l10n", "qt6-wayland"]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def build_package(build_dir):
    done = run([os.path.join(SOURCE, "scripts", "package.sh"), "--no-install", build_dir])
    packages = [line for line in done.stdout.splitlines() if line.endswith(".deb")]
    if done.returncode != 0 or not packages:
        raise SystemExit(f"FAIL: scripts/package.sh failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return packages[-1]


def check_lintian(deb, failures):
    done = run(["lintian", "--tag-display-limit", "0", deb])
    if done.returncode == 1:
        failures.append(f"lintian could not run:\n{done.stderr}")
        return
    tags = re.findall(r"^([EW]): \S+: (\S+)(.*)$", done.stdout, re.M)
    for severity, tag, detail in tags:
        if severity == "E":
            failures.append(f"lintian error: {tag}{detail}")
        elif tag not in ACCEPTED_WARNINGS:
            failures.append(f"lintian warning not accepted: {tag}{detail}")
        else:
            print(f"  accepted lintian warning {tag}{detail}: {ACCEPTED_WARNINGS[tag]}")
    if not tags:
        print("  ok  lintian: no errors, no warnings")


def control_fields(deb):
    info = run(["dpkg-deb", "-I", deb], check=True).stdout
    return dict(re.findall(r"^ ([A-Za-z-]+): (.*)$", info, re.M))


def check_dependencies(fields, failures):
    depends = fields.get("Depends", "")
    names = {re.sub(r"\s*\(.*\)", "", alternative).strip()
             for entry in depends.split(",") for alternative in entry.split("|")}
    missing = [name for name in REQUIRED_DEPENDENCIES if name not in names]
    if missing:
        failures.append(f"Depends lacks {missing}: {depends!r}")
    else:
        print(f"  ok  Depends: {depends}")


def check_metadata(root, version, failures):
    metainfo = glob.glob(os.path.join(root, "usr/share/metainfo/*"))
    desktop = os.path.join(root, "usr/share/applications/chenglan.desktop")
    if len(metainfo) != 1 or not os.path.isfile(desktop):
        failures.append(f"want one metainfo file and chenglan.desktop; found {metainfo}, {desktop}")
        return
    validated = run(["appstreamcli", "validate", "--no-net", "--strict", metainfo[0]])
    issues = [line for line in validated.stdout.splitlines() if re.match(r"[EWIP]: ", line)]
    unaccepted = [line for line in issues if line.rsplit(": ", 1)[-1] not in ACCEPTED_APPSTREAM_INFOS
                  or not line.startswith("I: ")]
    if validated.returncode != 0 and (unaccepted or not issues):
        failures.append(f"appstreamcli validate:\n{validated.stdout}{validated.stderr}")
    else:
        print(f"  ok  appstreamcli validate {os.path.basename(metainfo[0])}")
    validated = run(["desktop-file-validate", desktop])
    if validated.returncode != 0 or validated.stdout or validated.stderr:
        failures.append(f"desktop-file-validate:\n{validated.stdout}{validated.stderr}")
    else:
        print("  ok  desktop-file-validate chenglan.desktop")
    releases = [r.get("version") for r in ElementTree.parse(metainfo[0]).getroot().iter("release")]
    if version not in releases:
        failures.append(f"the metainfo's releases {releases} lack the package's version {version}")


def check_apparmor(deb, root, failures):
    profile = os.path.join(root, "usr/share/chenglan/apparmor/chenglan")
    with open(profile) as f:
        if "profile chenglan /usr/bin/chenglan flags=(unconfined)" not in f.read():
            failures.append("the AppArmor profile does not name /usr/bin/chenglan, unconfined")
    if os.path.exists("/etc/apparmor.d/abi/4.0") and shutil.which("apparmor_parser"):
        parsed = run(["apparmor_parser", "--skip-kernel-load", "--skip-cache", "--quiet", profile])
        if parsed.returncode != 0:
            failures.append(f"apparmor_parser refuses the profile:\n{parsed.stderr}")
        else:
            print("  ok  apparmor_parser parses the profile (ABI 4.0)")
    else:
        print("  --  AppArmor here knows no ABI 4.0: the profile is not parsed, as the package does not install it")

    # The maintainer scripts on the extracted tree, as dpkg runs them for another root.
    control = os.path.join(root, "DEBIAN")
    subprocess.run(["dpkg-deb", "-e", deb, control], check=True)
    installed = os.path.join(root, "etc/apparmor.d/chenglan")
    os.makedirs(os.path.join(root, "etc/apparmor.d/abi"))
    env = dict(os.environ, DPKG_ROOT=root)
    steps = [("postinst", "configure", False, "without AppArmor 4"), (None, None, None, None),
             ("postinst", "configure", True, "with AppArmor 4"), ("postrm", "purge", False, "purged")]
    for script, argument, present, where in steps:
        if script is None:  # AppArmor 4 arrives
            open(os.path.join(root, "etc/apparmor.d/abi/4.0"), "w").close()
            continue
        done = run([os.path.join(control, script), argument], env=env)
        if done.returncode != 0 or os.path.exists(installed) != present:
            failures.append(f"{script} {argument} {where}: exit {done.returncode}, profile "
                            f"{'installed' if os.path.exists(installed) else 'absent'}\n{done.stderr}")
            return
    print("  ok  postinst installs the profile only with AppArmor 4; postrm purge removes it")


def check_start(root, failures):
    chenglan = os.path.join(root, "usr/bin/chenglan")
    done = run([sys.executable, os.path.join(HERE, "support", "with_recording_server.py"), "--",
                sys.executable, os.path.abspath(__file__), "--start-program", chenglan])
    print(done.stdout, end="")
    if done.returncode != 0:
        failures.append(f"the extracted program:\n{done.stderr}")


def stop(program):
    """Stops the program and the engine's processes it started (its process group)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(program.pid, sig)
        except ProcessLookupError:
            pass
        try:
            program.wait(10)
            return
        except subprocess.TimeoutExpired:
            pass


def start_program(chenglan):
    """Run by with_recording_server.py: starts the program, waits for its start page at
    the server, and checks that its module came from the tree the program is in."""
    expected = "GET " + recording_server.fetched(endpoints.Expected(endpoints.hosts(HOSTS)).start_page())
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(chenglan))))
    log = os.environ["RECORDING_LOG"]
    with tempfile.TemporaryFile() as output:
        program = subprocess.Popen([chenglan], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                   stdout=output, stderr=output, start_new_session=True)
        try:
            deadline = time.monotonic() + START_WAIT
            while True:
                with open(log, encoding="utf-8", errors="replace") as f:
                    if expected in f.read().splitlines():
                        break
                if program.poll() is not None or time.monotonic() > deadline:
                    output.seek(0)
                    state = f"exited with {program.returncode}" if program.poll() is not None else \
                        f"still running after {START_WAIT} s (at the module's error box?)"
                    print(f"no request {expected!r}: chenglan {state}\n"
                          f"{output.read().decode('utf-8', 'replace')}", file=sys.stderr)
                    return 1
                time.sleep(0.1)
            with open(f"/proc/{program.pid}/maps") as f:
                modules = {line.split(None, 5)[5].strip() for line in f if "chenglan_webview" in line}
        finally:
            stop(program)
    outside = [path for path in modules if not path.startswith(os.path.join(root, "usr/lib/"))]
    if not modules or outside:
        print(f"the module was loaded from {sorted(modules)}, not from under {root}/usr/lib/", file=sys.stderr)
        return 1
    print(f"  ok  started from the package: requested {expected!r}, module {modules.pop()[len(root):]}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build")
    parser.add_argument("--start-program")
    args = parser.parse_args()
    if args.start_program:
        return start_program(args.start_program)
    if not args.build:
        parser.error("--build is required")
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f"FAIL: {missing} missing; scripts/install-deps.sh --test installs them", file=sys.stderr)
        return 1

    failures = []
    deb = build_package(os.path.abspath(args.build))
    print(f"package: {os.path.basename(deb)}")
    check_lintian(deb, failures)
    fields = control_fields(deb)
    check_dependencies(fields, failures)
    with tempfile.TemporaryDirectory(prefix="chenglan-package-") as root:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        os.chmod(root, 0o755)  # the program starts as the tests' normal user
        check_metadata(root, fields.get("Version"), failures)
        check_start(root, failures)
        check_apparmor(deb, root, failures)
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
