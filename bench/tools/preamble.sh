# shellcheck shell=bash
# The start the whole-run scripts share, sourced from the project's top
# folder after `set -euo pipefail`:
#   bench_build TARGET...  builds the targets in Release in $build
#                          (BUILD_DIR, default build-bench, made absolute;
#                          JOBS jobs, default every core) and the timing
#                          helper $runstat (bench/tools/runstat.cpp: wait4
#                          and a monotonic clock)
#   $work                  a scratch folder, removed when the script ends
#   median                 the middle one of the lines on standard input,
#                          ordered by the number each starts with
#   time_runs LABEL ARG... $runs runs (RUNS, default 3) of korvanplot with
#                          the arguments; prints the medians of the wall,
#                          user and system seconds and of the peak resident
#                          memory, and sets $wall
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build=$PWD/$build ;; esac
runstat=$build/runstat
runs=${runs:-${RUNS:-3}}

bench_build() {  # target...
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF \
    >/dev/null
  cmake --build "$build" --target "$@" -j "${JOBS:-$(nproc)}" >/dev/null
  "${CXX:-c++}" -O2 -std=c++20 -o "$runstat" bench/tools/runstat.cpp
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ l[NR] = $0 } END { print l[int((NR + 1) / 2)] }'; }

time_runs() {  # label, then korvanplot's arguments
  local label=$1
  shift
  : > "$work/runs"
  for ((r = 0; r < runs; r++)); do
    "$runstat" run /dev/null /dev/null -- "$build/korvanplot" "$@" >> "$work/runs"
  done
  local user sys kb
  wall=$(cut -d' ' -f1 "$work/runs" | median)
  user=$(cut -d' ' -f2 "$work/runs" | median)
  sys=$(cut -d' ' -f3 "$work/runs" | median)
  kb=$(cut -d' ' -f4 "$work/runs" | median)
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v k="$kb" 'BEGIN {
    printf "%-52s wall %.3f s, user %.3f s, sys %.3f s, peak RSS %.1f MiB\n", l, w, u, s, k / 1024 }'
}
