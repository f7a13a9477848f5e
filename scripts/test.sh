#!/usr/bin/env bash
# Installs what is missing, then builds 澄览 three times and tests each build on this
# machine's Debian release, then tests it again in a root of the other one (Debian 13
# and 12, Qt 6.8 and 6.4; see scripts/other-release.sh):
#  1. with AddressSanitizer and UndefinedBehaviorSanitizer, running the tests that do
#     not need the web engine (its own processes are not built for them) nor a
#     compositor of their own;
#  2. plainly, running the whole suite; its package test also builds the Debian package,
#     in a Release tree of its own (build/package-release);
#  3. with the second host table of the tests, running the whole suite again, so that
#     no test leans on the real hosts; all but the package's test, whose package is
#     always built from the default table.
# In the other release only the second build runs, the whole suite: the sanitizers and
# the host table check code that is the same on both, and CI stays under half an hour.
#   test.sh                      this release, then the other one
#   test.sh --this-release       this release only, for quick work
set -euo pipefail
cd "$(dirname "$0")/.."
both=yes sanitizers=yes other_hosts=yes
for option in "$@"; do
    case "$option" in
    --this-release) both= ;;
    --suite-only) sanitizers= other_hosts= ;; # the other release's run, from below
    *) echo "usage: scripts/test.sh [--this-release]" >&2; exit 2 ;;
    esac
done
scripts/install-deps.sh --test

jobs=$(nproc)
# Debug builds with line tables only: enough for backtraces and the sanitizers' reports,
# at half the build time of full debug information.
debug=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCHENGLAN_WERROR=ON)

if [ -n "$sanitizers" ]; then
    cmake -S . -B build-asan "${debug[@]}" -DCHENGLAN_SANITIZE=ON >/dev/null
    cmake --build build-asan -j"$jobs"
    (cd build-asan && ctest --output-on-failure -LE 'web|session')
fi

# The tests run as root in CI, where the web engine needs its sandbox off; the test
# scripts set that for the engine's own tests, never the program.
cmake -S . -B build "${debug[@]}" >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure)

if [ -n "$other_hosts" ]; then
    cmake -S . -B build-other-hosts "${debug[@]}" -DCHENGLAN_ENDPOINT_HOSTS=tests/other_hosts.def >/dev/null
    cmake --build build-other-hosts -j"$jobs"
    (cd build-other-hosts && ctest --output-on-failure -LE package)
fi

[ -z "$both" ] || scripts/other-release.sh scripts/test.sh --this-release --suite-only
