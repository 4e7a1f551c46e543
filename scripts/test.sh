#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
# Tests and benchmarks on, whatever an earlier configuration of the folder
# chose (the README's first command builds only the program); the build type
# is the program's own (Release), so the tests check the program as it is
# built. CMAKE_ARGS come last and can change any of it.
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_TESTS=ON -DKVX_BUILD_BENCH=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"
# Twice as many tests at once as there are processors: most of the long ones
# wait for a program they started, a terminal or a pipe.
ctest --test-dir "$build" --output-on-failure -j "$(( $(nproc) * 2 ))"
