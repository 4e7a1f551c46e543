# shellcheck shell=bash
# The start the whole-run scripts share, sourced from the project's top
# folder after `set -euo pipefail`:
#   bench_build TARGET...  builds the targets in Release in $build
#                          (BUILD_DIR, default build-bench; JOBS jobs,
#                          default every core) and the timing helper
#                          $runstat (bench/tools/runstat.cpp: wait4 and a
#                          monotonic clock)
#   $work                  a scratch folder, removed when the script ends
#   median                 the middle one of the lines on standard input,
#                          ordered by the number each starts with
build=${BUILD_DIR:-build-bench}
runstat=$PWD/$build/runstat

bench_build() {  # target...
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF \
    >/dev/null
  cmake --build "$build" --target "$@" -j "${JOBS:-$(nproc)}" >/dev/null
  "${CXX:-c++}" -O2 -std=c++20 -o "$runstat" bench/tools/runstat.cpp
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ l[NR] = $0 } END { print l[int((NR + 1) / 2)] }'; }
