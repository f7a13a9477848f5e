#!/usr/bin/env bash
# Runs a command of this tree in a root of the other supported Debian release: on
# Debian 12 (bookworm) in a Debian 13 (trixie) root, and the other way round. The root
# is made with debootstrap from Debian's packages the first time, kept under
# build-roots/<release> for later runs, and holds a copy of this tree (git's ignored
# files left out, the root's own build trees kept) in /src/chenglan. Whatever the
# command needs it installs there itself, as on a fresh machine of that release.
#   other-release.sh COMMAND [ARGS...]     e.g. other-release.sh scripts/test.sh --this-release
# Needs root for debootstrap, the namespace and the mounts (through sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$#" -gt 0 ] || { echo "usage: scripts/other-release.sh COMMAND [ARGS...]" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

# shellcheck source=/dev/null
this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$this" in
bookworm) other=trixie ;;
trixie) other=bookworm ;;
*) echo "other-release.sh: runs on Debian 12 (bookworm) or 13 (trixie), not on '${this:-unknown}'" >&2; exit 2 ;;
esac

mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$PWD/build-roots/$other
scripts/install-deps.sh --other-release

# A root is ready once its packages' lists are there; a half-made one is made again,
# never through a mount a run left behind.
if [ ! -e "$root/.chenglan-ready" ]; then
    echo "Making a Debian $other root (debootstrap, about a minute)"
    findmnt -rn -o TARGET | { grep "^$root/" || true; } | sort -r | xargs -r -n1 umount -l
    rm -rf --one-file-system "$root"
    mkdir -p "$root"
    debootstrap --variant=minbase --include=ca-certificates "$other" "$root" "$mirror" >"$root.log" 2>&1 ||
        { tail -20 "$root.log" >&2; exit 1; }
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $other main
deb $mirror $other-updates main
deb ${mirror%/debian}/debian-security $other-security main
EOF
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    chroot "$root" apt-get update -qq
    touch "$root/.chenglan-ready"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# Changed files by their content, and stamped now: a file's own older time would leave an
# object built from its former content in the root's build trees for current.
mkdir -p "$root/src/chenglan"
rsync -rlpgoD --checksum --delete --filter=':- .gitignore' --exclude=/.git/ ./ "$root/src/chenglan/"

echo "== in Debian $other: $*"
# Entered in a mount namespace of its own, whose root it becomes (pivot_root), not
# through chroot: the kernel refuses new user namespaces to a process in a chroot, and a
# normal user needs them for the web engine's sandbox, bubblewrap and sway. The engine
# needs /proc, /sys and /dev (/dev/shm, /dev/pts); the X servers of the tests listen on
# abstract sockets, which the root shares with the machine. Every mount goes with the
# namespace when the command ends.
unshare --mount --propagation private --fork /bin/sh -e -c '
    root=$1
    shift
    mount --rbind "$root" "$root"
    for dir in proc sys dev; do
        mkdir -p "$root/$dir"
        mount --rbind "/$dir" "$root/$dir"
    done
    cd "$root"
    mkdir -p .old-root
    pivot_root . .old-root
    umount -l /.old-root
    exec /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" /bin/bash -c "cd /src/chenglan && exec \"\$@\"" bash "$@"
' sh "$root" "$@"
