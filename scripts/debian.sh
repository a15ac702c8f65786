#!/usr/bin/env bash
# Runs a command in a root of another Debian release, so that Quor is built and tested on Debian 13
# and on Debian's testing from a Debian 12 machine, and cross-built for other architectures. The
# root is made by mmdebstrap the first time, from Debian's archive, and kept at
# ${XDG_CACHE_HOME:-$HOME/.cache}/quor/debian13/root (13), .../quor/debian-testing/root or
# .../quor/cross/root; each run first installs there what scripts/debian-packages.txt names for it
# and the root lacks. The cross root is Debian 12 for amd64, arm64 and s390x from bookworm main
# alone, the one suite of the archive with s390x indexes.
#
# The command runs in the source tree, at its path on this machine, with a clean environment and
# mounts of its own that end with it: /proc, /sys, /dev, a fresh /tmp, the tree, and the tree's
# build/debian13/ (build/debian-testing/, build/cross/) over its build/, so that the CMake presets
# build there and leave the Debian 12 builds alone. The root is entered by pivot_root (bwrap), not
# chroot, since the kernel refuses a chrooted process new user namespaces, which the package's
# testbed needs.
#
# Usage: scripts/debian.sh RELEASE COMMAND [ARGUMENT...]    RELEASE: 13, testing or cross
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 RELEASE COMMAND [ARGUMENT...]   (RELEASE: 13, testing or cross)" >&2
    exit 2
fi
release=$1
shift
tree=$(cd "$(dirname "$0")/.." && pwd -P)
# What mmdebstrap makes each root from: the suite, and for testing the archive's sources and apt's
# settings. The archive copy this runs against may be frozen, so that testing's Release file has
# expired. Wine's fonts are not in testing but in unstable, where they are linked as system fonts:
# apt may take them, and only them, from unstable, as a user of testing who wants them does.
case $release in
13)
    name="Debian 13"
    folder=debian13
    suite=trixie
    architectures=()
    archive=()
    ;;
testing)
    name="Debian testing"
    folder=debian-testing
    suite=testing
    archive=(--aptopt='Acquire::Check-Valid-Until "false"'
             --setup-hook="cp '$tree/scripts/debian-testing-preferences' \"\$1/etc/apt/preferences.d/quor\""
             "deb http://deb.debian.org/debian testing main"
             "deb http://deb.debian.org/debian unstable main")
    architectures=()
    ;;
cross)
    name="cross-build"
    folder=cross
    suite=bookworm
    archive=("deb http://deb.debian.org/debian bookworm main")
    architectures=(--architectures=amd64,arm64,s390x)
    ;;
*)
    echo "debian: no root for Debian release \"$release\" (13, testing or cross)" >&2
    exit 2
    ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null || {
        echo "debian: making and entering the $name root needs root, and sudo is missing" >&2
        exit 1
    }
    exec sudo "$0" "$release" "$@"
fi

home=$(cd ~ && pwd -P)
cache=${XDG_CACHE_HOME:-$home/.cache}/quor/$folder
root=$cache/root

fail() {
    echo "debian: $*" >&2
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
    if ! mmdebstrap --variant=apt "${architectures[@]}" \
            --include="$("$tree/scripts/deps.sh" --list "$release" | paste -sd,)" \
            "$suite" "$root.new" "${archive[@]}" > "$log" 2>&1 9>&-; then
        tail -n 20 "$log" >&2
        rm -rf "$root.new"
        fail "cannot make the $name root: mmdebstrap failed (is Debian's archive reachable?)"
    fi
    mv "$root.new" "$root"
}

# The mounts the command sees; bwrap makes them in a mount namespace that ends with the command.
# /proc is this machine's: the kernel lets the package's testbed mount its own /proc in a user
# namespace only beside a whole one, and bwrap's own covers parts of itself. /tmp is writable by
# every user, as apt's own user downloads there.
mounts=(
    --bind "$root" /
    --bind /proc /proc
    --bind /sys /sys
    --dev-bind /dev /dev
    --dev-bind /dev/pts /dev/pts
    --perms 1777 --tmpfs /tmp
    --ro-bind /etc/resolv.conf /etc/resolv.conf
    --bind "$tree" "$tree"
    --bind "$tree/build/$folder" "$tree/build"
    # The package's testbed is kept beside the root.
    --bind "$cache" "/root/.cache/quor/$folder"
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
mkdir -p "$cache" "$tree/build/$folder"
# One run at a time makes the root and installs into it; commands may run side by side.
exec 9> "$cache/lock"
flock 9
[ -d "$root" ] || make_root
in_root scripts/deps.sh --for "$release" ||
    fail "cannot install the $name packages into the root (is Debian's archive reachable?)"
flock -u 9
exec 9>&-

in_root "$@"
