#!/usr/bin/env bash
# Builds one CMake preset (release or sanitize) and runs its tests, on the Debian release this
# runs on. Usage: scripts/test_preset.sh PRESET
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
jobs=$(nproc)
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
