#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
# shellcheck disable=SC2086
# Tests and benchmarks on, whatever an earlier configuration of the folder
# chose (the README's first command builds only the program).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVX_BUILD_TESTS=ON -DKVX_BUILD_BENCH=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
