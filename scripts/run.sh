#!/usr/bin/env bash
# Installs what is missing, builds Quor and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target quor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built build/release/src/quor, but there is no display to start it on (DISPLAY and" >&2
    echo "WAYLAND_DISPLAY are unset). Start it from a desktop session." >&2
    exit 1
fi
exec build/release/src/quor
