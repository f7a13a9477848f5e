#!/usr/bin/env bash
# Builds 澄览 in Release with the benchmark programs and prints its figures:
# start-up and paint beside a plain Chromium and a bare Qt WebEngine window,
# keystroke and button cost, keystroke to request and to the page on the screen,
# memory, a live search over TLS beside one where no host speaks TLS and what the
# fallback to plain HTTP costs, a click on a link to the page painted in the window it
# opens, and pages that misbehave (a hung page, a window storm);
# then start-up and paint in a Wayland session, beside Chromium on Wayland. Every
# browser runs as a normal user with its sandbox on.
# Figures only, no verdict on the exit code. Takes a few minutes.
#   bench/run.sh [--runs N]      N runs of each start-up figure (default 5, at least 5)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
if [ "${1:-}" = "--runs" ] && [ -n "${2:-}" ]; then
    runs=$(( $2 < 5 ? 5 : $2 ))
fi

scripts/install-deps.sh --bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCHENGLAN_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target chenglan chenglan_bench_events chenglan_bench_mapwait \
    chenglan_bench_bare paint_wait chenglan_bench_hostile

out=$(mktemp -d -t chenglan-bench-XXXXXX)
trap 'rm -rf "$out"' EXIT

echo
echo "== keystrokes and button presses, offscreen (5 runs of each batch after a warm-up)"
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$out" \
    timeout --foreground 300 build-bench/bench/chenglan_bench_events --reps 5 --json "$out/events.json" 2>/dev/null

echo
echo "== start-up, paint, keystroke to request and memory under Xvfb, 澄览 beside Chromium and a bare Qt WebEngine window;"
echo "   TLS first: every host speaking TLS, and none; then a link opening a window, 澄览 beside Chromium"
# In the foreground so Ctrl-C reaches the driver; it and timeout's SIGTERM both stop all it started.
timeout --foreground $((360 + 220 * runs)) python3 bench/browser_bench.py --chenglan build-bench/chenglan \
    --mapwait build-bench/bench/chenglan_bench_mapwait --paint-wait build-bench/tests/support/paint_wait \
    --bare build-bench/bench/chenglan_bench_bare --runs "$runs" \
    --events-json "$out/events.json" --json "build-bench/bench-figures.json" \
    --engine-version "$(pkg-config --modversion Qt6WebEngineCore)"

echo
echo "== in a Wayland session: headless sway with XWayland, 澄览 on the platform it chooses, Chromium on Wayland"
timeout --foreground $((120 + 60 * runs)) python3 bench/wayland_bench.py --chenglan build-bench/chenglan \
    --runs "$runs" --json build-bench/bench-wayland.json --engine-version "$(pkg-config --modversion Qt6WebEngineCore)"

echo
echo "== pages that misbehave, offscreen through the recording proxy: a search leaving a hung page, and a window storm"
for args in "hang $runs" "storm" "storm --let"; do
    # shellcheck disable=SC2086 # the arguments split on purpose
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 timeout --foreground 600 \
        python3 tests/support/with_recording_server.py -- build-bench/bench/chenglan_bench_hostile $args 2>/dev/null |
        grep '^{' || echo "chenglan_bench_hostile $args failed"
done
