#!/usr/bin/env bash
# Runs the package's autopkgtest (debian/tests/) against the .deb that check_package.sh built, in
# a testbed of its own: autopkgtest-virt-unshare unpacks a root of the Debian release this machine
# runs and installs the package there, in a user namespace. The testbed's tarball is made by
# mmdebstrap with what the package and its test depend on, and kept at
# ${XDG_CACHE_HOME:-$HOME/.cache}/quor/debianN/testbed.tar (debian-testing/ on Debian's testing);
# it is made again when that list changes.
# Nothing is installed into this machine's own dpkg: as root the run sees its database read-only.
# Usage: check_autopkgtest.sh OUTPUT_DIR
set -euo pipefail
out=$1
deb=$(ls "$out"/quor_*.deb)
source_dir=$out/quor
for tool in autopkgtest autopkgtest-virt-unshare mmdebstrap newuidmap unshare flock; do
    command -v "$tool" > /dev/null ||
        { echo "missing: $tool (scripts/deps.sh installs it)"; exit 1; }
done

. /etc/os-release
# Debian's testing has no VERSION_ID until it is released, only its code name.
if [ -n "${VERSION_ID:-}" ]; then
    release="Debian $VERSION_ID"
    folder=debian$VERSION_ID
else
    release="Debian testing"
    folder=debian-testing
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quor/$folder
tarball=$cache/testbed.tar
# The testbed reads the archive as this machine's apt is told to: where that archive is a frozen
# copy, whose Release files have expired (testing's), apt here is told to take them anyway.
archive_options=()
if [ "$(apt-config dump --no-empty --format '%v' Acquire::Check-Valid-Until)" = false ]; then
    archive_options=(--aptopt='Acquire::Check-Valid-Until "false"')
fi

# What the testbed starts with: the package's Depends and its tests' Depends, each with its
# version, and apt-utils, with which autopkgtest makes an archive of the package, so that the run
# installs only the package itself. When a version the package needs changes (the package built
# on a newer root), the testbed is made again.
testbed_needs() {
    {
        echo apt-utils
        dpkg-deb --field "$deb" Depends
        awk '/^Depends:/ { sub(/^Depends:/, ""); print; more = 1; next }
             /^[ \t]/ && more { print; next }
             { more = 0 }' "$source_dir/debian/tests/control"
    } | tr ',' '\n' | sed 's/|.*//; s/^[[:space:]]*//; s/[[:space:]]*$//' |
        grep -v -x -e '' -e quor | sort -u
}

# mmdebstrap hands its hooks a descriptor that dash can only name with one digit: the lock's
# descriptor is closed for it, so that the one it gets stays below 10.
make_testbed() {
    local needs=$1
    local log=$cache/mmdebstrap.log
    local packages
    packages=$(sed 's/[[:space:]]*(.*//' <<< "$needs" | paste -sd,)
    echo "making the $release testbed $tarball (log: $log)"
    if ! mmdebstrap --variant=apt "${archive_options[@]}" --include="$packages" \
            "$VERSION_CODENAME" "$cache/testbed.new.tar" > "$log" 2>&1 9>&-; then
        tail -n 20 "$log"
        echo "cannot make the $release testbed: mmdebstrap failed" \
            "(is Debian's archive reachable?)"
        exit 1
    fi
    mv "$cache/testbed.new.tar" "$tarball"
    echo "$needs" > "$cache/testbed.needs"
}

mkdir -p "$cache"
needs=$(testbed_needs)
(
    flock 9
    if [ ! -f "$tarball" ] || [ "$needs" != "$(cat "$cache/testbed.needs" 2> /dev/null)" ]; then
        make_testbed "$needs"
    fi
) 9> "$cache/testbed.lock"

rm -rf "$out/autopkgtest"
run=(autopkgtest --output-dir "$out/autopkgtest" "$deb" "$source_dir" --
     unshare --tarball "$tarball")
if [ "$(id -u)" -ne 0 ]; then
    # The user's own ranges in /etc/subuid and /etc/subgid map the testbed's identities.
    exec "${run[@]}"
fi
# As root, in a mount namespace of its own: a range of identities for root that newuidmap finds
# in /etc/subuid and /etc/subgid, which this machine's files need not have, and its dpkg
# database read-only, so that a run that tried to install here would fail.
ids=$(mktemp)
trap 'rm -f "$ids"' EXIT
echo "root:1000000:65536" > "$ids"
unshare --mount --propagation private -- sh -e -c '
    ids=$1
    shift
    mount --bind "$ids" /etc/subuid
    mount --bind "$ids" /etc/subgid
    mount --bind /var/lib/dpkg /var/lib/dpkg
    mount -o remount,bind,ro /var/lib/dpkg
    exec "$@"' sh "$ids" "${run[@]}"
