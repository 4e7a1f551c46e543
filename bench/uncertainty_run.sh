#!/usr/bin/env bash
# Times korvanplot --uncertainty on a large results file: korvandelix
# converts generated field records (the whole-run benchmark's: dips 5 to 85
# degrees, numerical directions 20 to 160 degrees apart, every seventh a
# dip-and-strike record, one bad record in 1,000), then korvanplot draws them
# without and with --uncertainty (and --table to a file). Prints wall, user
# (CPU) and system seconds and the peak resident memory of each run, the
# median of RUNS runs (default 3), and the share of records the Monte Carlo
# took (from the table's flags).
#
#   bench/uncertainty_run.sh              1,000,000 records
#   bench/uncertainty_run.sh 100000       another number
#   BUILD_DIR=build-x RUNS=5 bench/uncertainty_run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000000}
runs=${RUNS:-3}
# shellcheck source=bench/tools/preamble.sh
. bench/tools/preamble.sh
bench_build korvandelix korvanplot

awk -v n="$n" 'BEGIN {
  srand(12345)
  print "'"'"'generated field data'"'"'"
  print "'"'"'dipa1'"'"' '"'"'dipdir1'"'"' '"'"'dipa2'"'"' '"'"'dipdir2'"'"'"
  for (i = 1; i <= n; i++) {
    d1 = 5 + int(rand() * 800) / 10; d2 = 5 + int(rand() * 800) / 10
    if (i % 1000 == 0) d2 = 95.5
    t1 = int(rand() * 3600) / 10; t2 = t1 + 20 + int(rand() * 1400) / 10
    if (i % 7 == 0) printf "%.1f %.1f 0 %.1f\n", d1, t1, t2
    else printf "%.1f %.1f %.1f %.1f\n", d1, t1, d2, t2
  }
}' > "$work/in.txt"
printf '\n1\n%s\n2\n1\n%s\n' "$work/in.txt" "$work/results.txt" > "$work/answers"
"$build/korvandelix" < "$work/answers" > /dev/null

time_runs "korvanplot, $n records" "$work/results.txt" -o "$work/plain.svg"
time_runs "korvanplot --uncertainty --table, $n records" --uncertainty --table "$work/table.csv" \
  "$work/results.txt" -o "$work/u.svg"
awk -F, 'NR > 1 { n++; if ($NF ~ /simulated/) s++; if ($NF ~ /cone over/) h++ }
  END { printf "records %d: simulated %.2f%%, cone over 10 degrees %.2f%%\n", n, 100 * s / n, 100 * h / n }' \
  "$work/table.csv"
