#!/usr/bin/env bash
# Runs a command in a Debian 13 root, so that Quor is built and tested on Debian 13 from a
# Debian 12 machine. The root is made by mmdebstrap the first time, from Debian's default
# archive, and kept at ${XDG_CACHE_HOME:-$HOME/.cache}/quor/debian13/root; each run first installs
# there what scripts/debian-packages.txt names and the root lacks.
#
# With --root cross it runs the command in the multiarch Debian 12 root of the cross builds
# instead (scripts/cross.sh), kept at .../quor/cross/root, with build/cross/ as the tree's build/:
# amd64, arm64 and s390x from bookworm main alone, the one suite of the archive with s390x
# indexes, and the list's lines for "cross".
#
# The command runs in the source tree, at its path on this machine, with a clean environment and
# mounts of its own that end with it: /proc, /sys, /dev, a fresh /tmp, the tree, and the tree's
# build/debian13/ over its build/, so that the CMake presets build there and leave the Debian 12
# builds alone. The root is entered by pivot_root (bwrap), not chroot, since the kernel refuses a
# chrooted process new user namespaces, which the package's testbed needs.
#
# Usage: scripts/debian13.sh [--root debian13|cross] COMMAND [ARGUMENT...]
set -euo pipefail

name=debian13
if [ "${1:-}" = --root ]; then
    name=${2:-}
    shift 2 || true
fi
# What the root is made from: the suite, its sources (empty: mmdebstrap's default for it), the
# architectures besides this machine's, and the key of its lines in scripts/debian-packages.txt.
case $name in
    debian13) suite=trixie sources='' architectures='' packages=13 ;;
    cross)
        suite=bookworm sources="deb http://deb.debian.org/debian bookworm main"
        architectures=arm64,s390x packages=cross
        ;;
    *)
        echo "$0: no root named '$name'" >&2
        exit 2
        ;;
esac
if [ $# -eq 0 ]; then
    echo "usage: $0 [--root debian13|cross] COMMAND [ARGUMENT...]" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null || {
        echo "debian13: making and entering the Debian 13 root needs root, and sudo is missing" >&2
        exit 1
    }
    exec sudo "$0" --root "$name" "$@"
fi

tree=$(cd "$(dirname "$0")/.." && pwd -P)
home=$(cd ~ && pwd -P)
cache=${XDG_CACHE_HOME:-$home/.cache}/quor/$name
root=$cache/root

fail() {
    echo "$name: $*" >&2
    exit 1
}

# mmdebstrap hands its hooks a descriptor that dash can only name with one digit: the lock's
# descriptor is closed for it, so that the one it gets stays below 10.
make_root() {
    command -v mmdebstrap > /dev/null ||
        fail "cannot make the $name root: mmdebstrap is missing (scripts/deps.sh installs it)"
    local log=$cache/mmdebstrap.log
    echo "Making the $name root in $root (log: $log)"
    rm -rf "$root.new"
    if ! mmdebstrap --variant=apt ${architectures:+--architectures="amd64,$architectures"} \
            --include="$("$tree/scripts/deps.sh" --list "$packages" | paste -sd,)" \
            "$suite" "$root.new" ${sources:+"$sources"} > "$log" 2>&1 9>&-; then
        tail -n 20 "$log" >&2
        rm -rf "$root.new"
        fail "cannot make the $name root: mmdebstrap failed (is Debian's archive reachable?)"
    fi
    mv "$root.new" "$root"
}

# The mounts the command sees; bwrap makes them in a mount namespace that ends with the command.
# /proc is this machine's: the kernel lets the package's testbed mount its own /proc in a user
# namespace only beside a whole one, and bwrap's own covers parts of itself.
mounts=(
    --bind "$root" /
    --bind /proc /proc
    --bind /sys /sys
    --dev-bind /dev /dev
    --dev-bind /dev/pts /dev/pts
    # Open to every user, sticky, as a system's /tmp is: apt-get's _apt user writes there.
    --perms 1777 --tmpfs /tmp
    --ro-bind /etc/resolv.conf /etc/resolv.conf
    --bind "$tree" "$tree"
    --bind "$tree/build/$name" "$tree/build"
    # The package's testbed is kept beside the root.
    --bind "$cache" "/root/.cache/quor/$name"
)
# A git worktree's tree names its repository's folder, which git needs (scripts/mutants.sh).
if [ -f "$tree/.git" ]; then
    git_dir=$(git -C "$tree" rev-parse --path-format=absolute --git-common-dir)
    mounts+=(--ro-bind "$git_dir" "$git_dir")
fi

# A clean environment, with the UTF-8 locale that a Debian system gives its users and Qt wants.
in_root() {
    bwrap "${mounts[@]}" --die-with-parent --chdir "$tree" --clearenv \
        --setenv HOME /root --setenv LANG C.UTF-8 \
        --setenv PATH /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "$@"
}

command -v bwrap > /dev/null ||
    fail "cannot enter the $name root: bwrap is missing (scripts/deps.sh installs it)"
mkdir -p "$cache" "$tree/build/$name"
# One run at a time makes the root and installs into it; commands may run side by side.
exec 9> "$cache/lock"
flock 9
[ -d "$root" ] || make_root
in_root scripts/deps.sh --for "$packages" ||
    fail "cannot install the $name packages into the root (is Debian's archive reachable?)"
flock -u 9
exec 9>&-

in_root "$@"
