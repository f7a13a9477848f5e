#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window, from the real program
# under Xvfb (scripts/screenshot.py), so that it can be made again after a change.
#   screenshot.sh               installs what is missing, builds in Release (build-screenshot/)
#   screenshot.sh --build DIR   takes the program already built in DIR instead
set -euo pipefail
cd "$(dirname "$0")/.."
build=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    *) echo "usage: scripts/screenshot.sh [--build DIR]" >&2; exit 2 ;;
    esac
done
scripts/install-deps.sh --screenshot
if [ -z "$build" ]; then
    build="build-screenshot"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)"
fi
python3 scripts/screenshot.py --chenglan "$build/chenglan" --out docs/screenshot.png
