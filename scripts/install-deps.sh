#!/usr/bin/env bash
# Installs what building 澄览 needs and is not yet on this Debian 13 or 12 machine.
#   install-deps.sh          to build and run
#   install-deps.sh --test   also what the tests need (Xvfb, xdotool, window managers, a test
#                            authority for TLS made with openssl and trusted through NSS's certutil,
#                            bubblewrap, AppArmor's parser, …) and, run as root, the normal user
#                            the tests run the program as (chenglan-test), with the sandbox on
#   install-deps.sh --bench  also what the benchmark needs (Chromium, …) and its normal user
#   install-deps.sh --screenshot  also what making the README's screenshot needs (Xvfb,
#                            xdotool, ImageMagick, …) and its normal user
#   install-deps.sh --package  also what making the Debian package needs
#   install-deps.sh --other-release  what making a root of the other release needs
set -euo pipefail

packages=(build-essential cmake pkgconf qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-webengine-dev libgl-dev libxcb1-dev libwayland-dev qt6-translations-l10n
    libpsl-dev publicsuffix libicu-dev fonts-noto-cjk qt6-wayland)
for wanted in "$@"; do
    case "$wanted" in
    --test) packages+=(python3 xvfb xdotool x11-utils wmctrl openbox xfwm4 dbus-daemon dpkg-dev file lintian appstream
        desktop-file-utils openssl libnss3-tools bubblewrap apparmor sway wtype grim xwayland mutter dbus-bin fcitx5 fcitx5-pinyin
        fcitx5-frontend-qt6) ;;
    --bench) packages+=(python3 python3-websocket xvfb xdotool x11-utils chromium openssl libnss3-tools sway wtype grim
        xwayland) ;;
    --screenshot) packages+=(python3 xvfb xdotool x11-utils openssl libnss3-tools imagemagick) ;;
    --package) packages+=(dpkg-dev file) ;;
    --other-release) packages+=(debootstrap rsync util-linux) ;;
    *) echo "install-deps.sh: unknown option $wanted" >&2; exit 2 ;;
    esac
done

# The tests, the benchmark and the screenshot run the program as its users do, as a
# normal user with the engine's sandbox on; as root (CI) they need one.
# That user must also reach the tree and what is built in it, wherever it lies (under
# /root, say): the folders above it are opened for passing through.
for wanted in "$@"; do
    if { [ "$wanted" = --test ] || [ "$wanted" = --bench ] || [ "$wanted" = --screenshot ]; } && [ "$(id -u)" -eq 0 ]; then
        id chenglan-test >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin chenglan-test
        dir=$(cd "$(dirname "$0")/.." && pwd)
        while [ "$dir" != / ]; do
            chmod o+x "$dir"
            dir=$(dirname "$dir")
        done
        break
    fi
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
