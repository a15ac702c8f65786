#!/usr/bin/env bash
# Counts the instructions of the third slider's drag step under callgrind, a figure free of the
# machine's noise: instructions per drag step, per call of the slider's handler, and the plane
# pixels converted for the screen per step.
#
#   scripts/callgrind.sh [steps] [window_bench]
#
# steps: drag steps counted (default 20); window_bench: the benchmark program, from the
# repository's root (default the release build's). KEEP_CALLGRIND=FILE keeps callgrind's output
# there, for callgrind_annotate --inclusive=yes. Needs valgrind. Only the steps are counted, not the start-up or the steps
# that warm the font caches first (window_bench --drag-steps=N, --toggle-collect below).
set -euo pipefail
cd "$(dirname "$0")/.."

steps=${1:-20}
bench=${2:-build/release/bench/window_bench}

command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build it first (cmake --build --preset release --target window_bench)" >&2; exit 1; }

work=$(mktemp -d)
trap '[ -n "${KEEP_CALLGRIND:-}" ] && cp "$work/callgrind.out" "$KEEP_CALLGRIND"; rm -rf "$work"' EXIT

valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*countedDragSteps*' \
    --callgrind-out-file="$work/callgrind.out" "$bench" --drag-steps="$steps" \
    >"$work/bench.out" 2>"$work/valgrind.log" || { cat "$work/valgrind.log" >&2; exit 1; }
callgrind_annotate --inclusive=yes "$work/callgrind.out" >"$work/annotated" 2>/dev/null

instructions_of() { # the inclusive count of the first line that matches $1, or of the totals
    grep -m1 -- "$1" "$work/annotated" | awk '{ gsub(",", "", $1); print $1 }'
}
total=$(instructions_of 'PROGRAM TOTALS')
handler=$(instructions_of 'TForm1::TrackBar3Change(')
pixels=$(sed -n 's/^plane pixels converted per step: //p' "$work/bench.out")

awk -v steps="$steps" -v total="$total" -v handler="${handler:-0}" -v pixels="$pixels" 'BEGIN {
    printf "drag steps counted:                %d\n", steps
    printf "instructions per drag step:        %d\n", total / steps
    printf "instructions per handler call:     %d\n", handler / steps
    printf "plane pixels converted per step:   %d (a plane is 65,536)\n", pixels
}'
