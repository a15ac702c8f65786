#!/usr/bin/env bash
# Builds Quor for another Debian architecture and tests it under qemu-user, in the multiarch root
# of scripts/cross.sh (run it there: scripts/cross.sh scripts/test_cross.sh ARCH).
#
#   test_cross.sh ARCH            the release build in build/ARCH through cmake/ARCH.cmake, then
#                                 the tests that can show what the architecture changes
#   test_cross.sh --package ARCH  the Debian package cross-built for ARCH, as Debian cross-builds
#                                 (dpkg-buildpackage -a ARCH -Pcross,nocheck), from a copy of the
#                                 tree in build/ARCH-package/, and checked to hold ARCH's program
#
# ARCH is arm64 or s390x. The tests run every program of the target through qemu-user (the
# toolchain file's emulator); Debian 12's qemu 7.2 refuses the clone() of Qt 6.4's QProcess, so
# no test that starts a process with QProcess runs here.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tests each architecture runs, by what it can catch. On both: the rendering library's tables
# (its vector code on another vector unit, the device mapping's floating point), the icon's
# stored images, the window as it starts and its picks, and the program on Xvfb, its plane pixel
# (x, y) (x, y, 0) on the screen and the swatch right, at start and after a click. On s390x,
# whose 32-bit pixels are big-endian words, also the window tests that compare the backing store
# with the oracle at scales 1, 1.5 and 2 (the enlarged conversion), the failure and field tests,
# and the X11 test of drags, keys and the clipboard and of the window's icon. arm64 is
# little-endian as x86 is, and the styles' drawing, the texts and the long random runs are Qt's
# work or the same code again: they run on x86 alone, where they cost a tenth.
declare -A window_tests=(
    [arm64]='^(window_start_tests|window_pick_tests)$'
    [s390x]='^(window_(start|pick|failure|field)_tests|double_click_tests_1(.5)?|screen_move_tests|text_fit_tests|create_form_test)$'
)
# The programs those tests run, the only ones built: on two cores the whole build would take
# twice as long.
declare -A programs=(
    [arm64]='render_tests rawicon_tests window_start_tests window_pick_tests x11_tests'
    [s390x]='render_tests rawicon_tests window_start_tests window_pick_tests window_failure_tests
             window_field_tests double_click_tests screen_move_tests text_fit_tests
             create_form_test x11_tests'
)
declare -A x11_filter=(
    [arm64]='QuorWindow.ShowsStartState*'
    [s390x]='QuorWindow.*:QuorWindowIdentity.*'
)
declare -A machine=([arm64]=AArch64 [s390x]='IBM S/390')

package=false
if [ "${1:-}" = --package ]; then
    package=true
    shift
fi
arch=${1:-}
if [ -z "${machine[$arch]+set}" ]; then
    echo "usage: $0 [--package] arm64|s390x" >&2
    exit 2
fi
jobs=$(nproc)

if $package; then
    out=build/$arch-package
    rm -rf "$out"
    mkdir -p "$out/quor"
    tests/package/copy_tracked.sh . "$out/quor"
    (cd "$out/quor" && DEB_BUILD_OPTIONS="parallel=$jobs" \
        dpkg-buildpackage -a "$arch" -Pcross,nocheck -us -uc -b > ../build.log 2>&1) ||
        { tail -n 40 "$out/build.log"; echo "the cross build of the package for $arch failed"; exit 1; }
    deb=$(ls "$out"/quor_*_"$arch".deb)
    dpkg-deb --extract "$deb" "$out/unpacked"
    built_for=$(readelf --file-header "$out/unpacked/usr/bin/quor" | sed -n 's/^ *Machine: *//p')
    [ "$built_for" = "${machine[$arch]}" ] ||
        { echo "$deb holds a program for '$built_for', not for $arch"; exit 1; }
    echo "ok: $deb, its quor built for $built_for"
    exit 0
fi

build=build/$arch
cmake -S . -B "$build" --toolchain "$PWD/cmake/$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQUOR_BUILD_BENCHMARKS=OFF
# shellcheck disable=SC2086 # the list of programs is split into words
cmake --build "$build" -j "$jobs" --target ${programs[$arch]}
status=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure -L '^(render|rawicon)$' || status=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure -R "${window_tests[$arch]}" || status=1
GTEST_FILTER=${x11_filter[$arch]} ctest --test-dir "$build" --output-on-failure -R '^x11_tests$' ||
    status=1
exit $status
