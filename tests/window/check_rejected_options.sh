#!/usr/bin/env bash
# Starts random_events with malformed command lines and checks that each is refused with status 2
# and a line on standard error that names what is wrong, before any window opens.
# Usage: check_rejected_options.sh RANDOM_EVENTS
set -uo pipefail
program=$1

failures=0
check() {
    local what=$1
    shift
    local errors status
    errors=$(env -u QUOR_TEST_SEED "$@" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 2 ] || [ -z "$errors" ]; then
        echo "FAIL $what: status $status, standard error: $errors"
        failures=$((failures + 1))
    else
        echo "ok   $what: $errors"
    fi
}

check "--seed=5" "$program" --seed=5
check "a seed that is not a number" "$program" --seed five
check "a seed with more after the number" "$program" --seed 5x
check "a seed beyond 32 bits" "$program" --seed 4294967296
check "a negative seed" "$program" --seed -1
check "--seed without a value" "$program" --seed
check "an event count that is not a number" "$program" --events many
check "no events" "$program" --events 0
check "an unknown option" "$program" --speed 5
check "a malformed QUOR_TEST_SEED" env QUOR_TEST_SEED=5x "$program" --events 1
exit $((failures > 0))
