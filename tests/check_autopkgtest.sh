#!/usr/bin/env bash
# Runs the package's autopkgtest (debian/tests/) with autopkgtest's null runner: on this machine,
# against the .deb that check_package.sh built. The null runner installs the package and what the
# test depends on here, so it needs root; the package is removed again afterwards when it was not
# installed before. Usage: check_autopkgtest.sh OUTPUT_DIR
set -euo pipefail
out=$1
deb=$(ls "$out"/quor_*.deb)
for tool in autopkgtest dpkg-query; do
    command -v "$tool" > /dev/null || { echo "missing: $tool"; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "the null runner installs the package: run as root"; exit 1; }
if ! dpkg-query -W -f='${Status}' quor 2> /dev/null | grep -q 'install ok installed'; then
    trap 'dpkg --purge quor > /dev/null' EXIT
fi
autopkgtest --output-dir "$out/autopkgtest" "$deb" "$out/quor" -- null
