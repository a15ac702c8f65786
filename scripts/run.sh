#!/usr/bin/env bash
# Installs what is missing and builds Quor. The window is not there yet, so for now this
# builds the rendering library and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
echo "The window is not built yet; running the rendering tests instead."
ctest --preset release
