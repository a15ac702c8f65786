#!/usr/bin/env bash
# Runs the release build made on Debian 12 (Qt 6.4) in the Debian 13 root (Qt 6.8), as a user who
# upgrades Debian runs the program built before: Debian 13's X11 tests of the display scale, where
# the two Qt versions paint with ratios that differ in the sixth digit (Qt 6.4 inlined its ratio
# from an integer metric into the program). Needs both release builds; fails, naming it, when
# either is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
built=build/release/src/quor
tests=build/debian13/release/tests/display/x11/x11_tests
for file in "$built" "$tests"; do
    [ -x "$file" ] || { echo "missing: $file (the Debian 12 and Debian 13 release builds make it)"; exit 1; }
done
# Inside the root the tree's build/ is build/debian13/.
cp "$built" build/debian13/release/quor-built-on-debian12
exec scripts/debian13.sh env QUOR_EXECUTABLE="$PWD/build/release/quor-built-on-debian12" \
    build/release/tests/display/x11/x11_tests --gtest_filter='Factors/ScaledWindow.*:FontResolutions/DesktopDpi.*'
