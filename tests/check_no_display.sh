#!/usr/bin/env bash
# Starts the program where no window can open (no display named, a display nobody answers, a
# platform plugin that does not exist) and checks that it says so in one line on standard error
# and ends with status 1, not with Qt's abort. Usage: check_no_display.sh QUOR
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
    errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$quor" 2>&1 >/dev/null)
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
exit $((failures > 0))
