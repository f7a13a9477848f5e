#!/usr/bin/env bash
# Installs what is missing, then builds 澄览 three times and tests each build:
#  1. with AddressSanitizer and UndefinedBehaviorSanitizer, running the tests that do
#     not need the web engine (its own processes are not built for them);
#  2. plainly, running the whole suite; its package test also builds the Debian package,
#     in a Release tree of its own (build/package-release);
#  3. with the second host table of the tests, running the whole suite again, so that
#     no test leans on the real hosts; all but the package's test, whose package is
#     always built from the default table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCHENGLAN_WERROR=ON -DCHENGLAN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -LE web)

# The tests run as root in CI, where the web engine needs its sandbox off; the test
# scripts set that for the engine's own tests, never the program.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DCHENGLAN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure)

cmake -S . -B build-other-hosts -DCMAKE_BUILD_TYPE=Debug -DCHENGLAN_WERROR=ON \
    -DCHENGLAN_ENDPOINT_HOSTS=tests/other_hosts.def >/dev/null
cmake --build build-other-hosts -j"$jobs"
(cd build-other-hosts && ctest --output-on-failure -LE package)
