#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quor need on this Debian version
# (scripts/debian-packages.txt), when any is missing. Uses apt-get directly as root, through sudo
# otherwise; says what to install when it can do neither.
# Usage: deps.sh                 install what is missing here
#        deps.sh --for VERSION   install what is missing of what Debian VERSION needs (12, 13,
#                                testing; "cross": the multiarch root of scripts/cross.sh)
#        deps.sh --list VERSION  print the packages that Debian VERSION needs, one a line
set -euo pipefail
list="$(dirname "$0")/debian-packages.txt"

# The packages of the list for Debian VERSION: lines without versions, and those that name it.
packages_for() {
    awk -v version="$1" '
        /^#/ || NF == 0 { next }
        NF == 1 { if (version != "cross") print $1; next }
        { for (i = 2; i <= NF; i++) if ($i == version) print $1 }' "$list"
}

if [ "${1:-}" = "--list" ]; then
    packages_for "$2"
    exit 0
fi

# Debian's testing has no VERSION_ID until it is released, only its code name.
if [ "${1:-}" = "--for" ]; then
    version=$2
else
    version=$(. /etc/os-release && echo "${VERSION_ID:-testing}")
fi
mapfile -t packages < <(packages_for "$version")
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
# sudo resets the environment, so the setting goes through env on the far side of it.
if [ "$(id -u)" -eq 0 ]; then
    as_root=(env)
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env)
else
    echo "Cannot install them: not root and no sudo. As root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
# Another apt-get (an unattended upgrade) may hold dpkg's lock for a while: wait for it.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
