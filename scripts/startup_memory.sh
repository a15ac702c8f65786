#!/usr/bin/env bash
# Where quor's resident memory goes beyond the bare Qt window it is held against: both are
# started, left 1.5 s to show their window and settle, and their resident kilobytes are added up
# per mapping (each library, font file, the program itself, heap, anonymous memory) from
# /proc/PID/smaps; the mappings that differ are listed, largest difference first, under both
# programs' peak (VmHWM).
#
#   scripts/startup_memory.sh [quor] [minimal_window]
#
# Both default to the release build's. Qt's offscreen platform unless QT_QPA_PLATFORM says
# otherwise (QT_QPA_PLATFORM=xcb with DISPLAY set for an X server); each with a home folder of its
# own.
set -euo pipefail
cd "$(dirname "$0")/.."

quor=${1:-build/release/src/quor}
baseline=${2:-build/release/bench/minimal_window}
for program in "$quor" "$baseline"; do
    [ -x "$program" ] || { echo "no $program: build it first (cmake --build --preset release)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts $2, and writes "KiB mapping" lines and its VmHWM to $work/$1.
resident() {
    mkdir -p "$work/home-$1"
    HOME="$work/home-$1" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$2" >/dev/null 2>&1 &
    local pid=$!
    sleep 1.5
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) }
         /^Rss:/ { kib[name] += $2 }
         END { for (name in kib) print kib[name], name }' "/proc/$pid/smaps" >"$work/$1"
    awk '/^VmHWM:/ { print $2, "VmHWM" }' "/proc/$pid/status" >>"$work/$1"
    kill -TERM "$pid"
    wait "$pid" || true
}

resident quor "$quor"
resident baseline "$baseline"
awk 'FNR == NR { quor[$2] = $1; next } { baseline[$2] = $1 }
     END {
         printf "%10s %10s %10s  %s\n", "quor KiB", "baseline", "more", "mapping"
         printf "%10d %10d %10d  peak (VmHWM), %.3fx\n", quor["VmHWM"], baseline["VmHWM"],
                quor["VmHWM"] - baseline["VmHWM"], quor["VmHWM"] / baseline["VmHWM"]
         for (name in quor) if (name != "VmHWM") names[name]
         for (name in baseline) if (name != "VmHWM") names[name]
         for (name in names) if (quor[name] != baseline[name])
             printf "%10d %10d %10d  %s\n", quor[name], baseline[name], quor[name] - baseline[name], name
     }' "$work/quor" "$work/baseline" | { IFS= read -r header; IFS= read -r peak; echo "$header"; echo "$peak"; sort -k3,3nr; }
