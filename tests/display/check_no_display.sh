#!/usr/bin/env bash
# Starts the program where no window can open (no display named, a display nobody answers, a
# platform plugin that does not exist, a platform without a screen, a display scale Qt cannot use or
# far above any screen, a font resolution that makes one, an 8-bit display) and checks
# that it says so in one line on standard error and ends with status 1, not with Qt's abort, a
# crash or a wait for ever. Usage: check_no_display.sh QUOR
set -uo pipefail
quor=$1
# Far from the numbers the tests' own X servers take (:90 to :189, and the lowest free ones).
silent_display=500
while [ -e "/tmp/.X11-unix/X$silent_display" ] || [ -e "/tmp/.X$silent_display-lock" ]; do
    silent_display=$((silent_display + 1))
done

failures=0
check() {
    local what=$1
    shift
    local errors status
    errors=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR \
        -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u QT_QPA_FB_DRM -u QT_QPA_FB_TTY \
        "$@" "$quor" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$(wc -l <<< "$errors")" -ne 1 ] ||
        [[ "$errors" != "cannot open a window: "?* ]]; then
        echo "FAIL $what: status $status, standard error:"
        echo "$errors"
        failures=$((failures + 1))
    else
        echo "ok   $what: $errors"
    fi
}

check "no display"
check "a display that does not answer" DISPLAY=":$silent_display"
check "no such platform plugin" QT_QPA_PLATFORM=no-such-platform
check "the X platform without a display" QT_QPA_PLATFORM=xcb
# linuxfb finds no screen without a framebuffer, and Qt aborts at the first window.
check "the framebuffer platform without a framebuffer" QT_QPA_PLATFORM=linuxfb:fb=/dev/null/fb0

# Display scales Qt cannot honour: at 0 it would wait for ever, below 0 crash, below 1 garble, and
# far above any screen take a gigabyte (40), paint nothing (10^4) or wait for ever (10^9).
for factor in 0 -1 0.5 0.75 abc nan inf 8.5 40 1e4 1e9; do
    check "QT_SCALE_FACTOR=$factor" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$factor"
done
for factors in 0 "screen=-1" "0.5;2" "2;x" "2;1e9"; do
    check "QT_SCREEN_SCALE_FACTORS=$factors" QT_QPA_PLATFORM=offscreen \
        QT_SCREEN_SCALE_FACTORS="$factors"
done

# A display of 8 bits per pixel, on which Qt cannot begin to paint.
for tool in Xvfb xrdb; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL an 8-bit display and Xft.dpi: $tool is not installed"
        exit 1
    fi
done
eight_bit=$((silent_display + 1))
while [ -e "/tmp/.X11-unix/X$eight_bit" ] || [ -e "/tmp/.X$eight_bit-lock" ]; do
    eight_bit=$((eight_bit + 1))
done
Xvfb ":$eight_bit" -screen 0 640x480x8 -nolisten tcp 2>/dev/null &
xvfb=$!
# On X, Qt asks for the runtime directory, and warns where a desktop session would have made one.
runtime=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$eight_bit" ] && break
    sleep 0.1
done
check "an 8-bit display" DISPLAY=":$eight_bit" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
# The desktop's font resolution, which Qt on X11 takes as the display scale (divided by 96), and
# QT_FONT_DPI, which stands in for it.
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
Xvfb ":$eight_bit" -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$eight_bit" ] && break
    sleep 0.1
done
for dpi in 800 9600 1e9; do
    printf 'Xft.dpi: %s\n' "$dpi" > "$runtime/Xresources"
    DISPLAY=":$eight_bit" xrdb -nocpp -load "$runtime/Xresources" ||
        { echo "FAIL Xft.dpi: $dpi: xrdb did not load it"; failures=$((failures + 1)); }
    check "Xft.dpi: $dpi" DISPLAY=":$eight_bit" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
done
DISPLAY=":$eight_bit" xrdb -nocpp -load /dev/null
for dpi in 800 2147483647; do
    check "QT_FONT_DPI=$dpi" DISPLAY=":$eight_bit" QT_QPA_PLATFORM=xcb QT_FONT_DPI="$dpi" \
        XDG_RUNTIME_DIR="$runtime"
done
exit $((failures > 0))
