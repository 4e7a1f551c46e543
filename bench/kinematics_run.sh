#!/usr/bin/env bash
# Times korvanplot's kinematic analysis (--slope) in whole runs: korvandelix
# converts generated field records of planes in three sets and a scatter
# (two apparent dips along directions 60 to 120 degrees apart, as
# bench/kinematics_bench.cpp makes them), then korvanplot draws them against
# the face 075/70 without and with the analysis, the line modes and
# --uncertainty. Prints wall, user and system seconds and the peak resident
# memory of each run, the median of RUNS runs (default 3).
#
#   bench/kinematics_run.sh               1,000,000 and 100,000 records
#   BUILD_DIR=build-x RUNS=5 bench/kinematics_run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
# shellcheck source=bench/tools/preamble.sh
. bench/tools/preamble.sh
bench_build korvandelix korvanplot

records() {  # n, file: planes in three sets (255/45, 060/70, 150/80) and 15% scattered
  awk -v n="$1" 'function normal() { return sqrt(-2 * log(1 - rand())) * cos(6.283185307 * rand()) }
  function apparent(dip, along, dd) { return atan2(sin(dip * 0.0174532925) * cos((along - dd) * 0.0174532925),
                                                   cos(dip * 0.0174532925)) * 57.2957795 }
  BEGIN {
    srand(75)
    print "'"'"'generated survey'"'"'"
    print "'"'"'dipa1'"'"' '"'"'dipdir1'"'"' '"'"'dipa2'"'"' '"'"'dipdir2'"'"'"
    split("255 60 150", sd, " "); split("45 70 80", sp, " ")
    for (i = 1; i <= n; i++) {
      u = rand(); dd = 360 * rand(); dip = 5 + 80 * rand()
      if (u < 0.85) {
        s = u < 0.35 ? 1 : (u < 0.6 ? 2 : 3)
        dd = sd[s] + 8 * normal(); dip = sp[s] + 6 * normal()
        if (dip < 2) dip = 2; if (dip > 88) dip = 88
      }
      a1 = dd - 30 - 30 * rand(); a2 = a1 + 60 + 60 * rand()
      while (a1 < 0) a1 += 360; while (a2 >= 360) a2 -= 360; while (a2 < 0) a2 += 360
      printf "%.1f %.1f %.1f %.1f\n", apparent(dip, a1, dd), a1, apparent(dip, a2, dd), a2
    }
  }' > "$work/in.txt"
  printf '\n1\n%s\n2\n1\n%s\n' "$work/in.txt" "$2" > "$work/answers"
  "$build/korvandelix" < "$work/answers" > /dev/null
}

records 1000000 "$work/million.txt"
time_runs "korvanplot, 1,000,000 records" "$work/million.txt" -o "$work/a.svg"
time_runs "--slope, planar and flexural, 1,000,000 records" "$work/million.txt" --slope 075/70 \
  --kinematics planar,flexural -o "$work/b.svg"
time_runs "--slope, all four modes, 1,000,000 records" "$work/million.txt" --slope 075/70 -o "$work/c.svg"
records 100000 "$work/hundred.txt"
time_runs "--uncertainty, 100,000 records" "$work/hundred.txt" --uncertainty -o "$work/d.svg"
time_runs "--uncertainty --slope, 100,000 records" "$work/hundred.txt" --uncertainty --slope 075/70 \
  -o "$work/e.svg"
