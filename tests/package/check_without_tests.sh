#!/usr/bin/env bash
# Configures the project as a packager who builds the program alone would, with CTest's
# BUILD_TESTING off and GoogleTest and Google Benchmark hidden from CMake, and builds quor: the
# program must need Qt's development packages and libxcb's alone.
# Usage: check_without_tests.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$build" --target quor -j "$(nproc)" >/dev/null
test -x "$build/src/quor"
if [ -d "$build/tests" ] || [ -d "$build/bench" ]; then
    echo "FAIL: BUILD_TESTING=OFF still configured tests/ or bench/"
    exit 1
fi
echo "ok: quor configured and built with BUILD_TESTING=OFF and without GoogleTest and Benchmark"
