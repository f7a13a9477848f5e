#!/usr/bin/env bash
# Installs what is missing, builds 澄览 in Release for /usr and makes its Debian
# package with CPack; prints the package's path last.
#   package.sh [--no-install] [BUILD_DIR]    BUILD_DIR defaults to build-package
# --no-install is for the package test, which installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
install=yes
if [ "${1:-}" = --no-install ]; then
    install=
    shift
fi
build=${1:-build-package}
[ -z "$install" ] || scripts/install-deps.sh --package

# Debian's hardening flags, without debug information: the package ships stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
ldflags=$(dpkg-buildflags --get LDFLAGS)
# The package is always made from the default host table, whatever the tree held before.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCHENGLAN_ENDPOINT_HOSTS=search/endpoint_hosts.def \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB) | tee "$build/cpack.log"
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build/cpack.log"
