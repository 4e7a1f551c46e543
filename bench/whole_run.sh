#!/usr/bin/env bash
# Times whole runs of the program on large generated input files, file to
# file, with the answers piped in, and prints for each: wall, user (CPU) and
# system seconds, records per second, megabytes per second, the program's
# peak resident memory, and the time of simply copying the same file (cat to
# /dev/null) as the floor; then the time of the same conversion written as a
# short awk script (bench/awk_peer.awk, double precision, plain formatting,
# no diagnostics) on the numerical file of the same records, and how many
# times faster the program is (x-awk, awk's wall time over the program's).
# Then the time from the start to the first prompt (the program head's wait
# for Return), over several runs, and that of /bin/true.
#
#   bench/whole_run.sh                      1,000,000 and 10,000,000 records
#   bench/whole_run.sh 1000000              only these sizes
#   BUILD_DIR=build-x bench/whole_run.sh    another build folder
#   RUNS=5 bench/whole_run.sh               each figure the median of 5 runs
#                                           (default 3; the program and awk
#                                           take turns, so a drift of the
#                                           machine's speed touches both)
#
# Needs only cmake, a C++ compiler, awk (mawk for the comparison when it is
# installed, as a user would run the script) and the program's own build:
# the counts come from bench/tools/runstat.cpp (wait4 and a monotonic clock).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)

# shellcheck source=bench/tools/preamble.sh
. bench/tools/preamble.sh
bench_build korvandelix
program=$build/korvandelix

# Deterministic records: realistic dips and directions, one bad record in 1000.
# shellcheck source=bench/tools/records.sh
. bench/tools/records.sh
generate() { generate_records "$@"; }

peer_awk=$(command -v mawk || command -v awk)
runs=${RUNS:-3}

if [ -n "${PLOT_ONLY:-}" ]; then
  sizes=()
else
  printf '%-10s %-7s %8s %8s %7s %11s %7s %9s %8s %8s %6s\n' \
    records format wall-s user-s sys-s records/s MB/s peak-RSS cat-s awk-s x-awk
fi
for n in "${sizes[@]}"; do
  # The program on both formats, each run followed by one of the awk script
  # on the numerical file of the same records.
  numerical=$work/in_${n}_2.txt
  generate "$n" 2 "$numerical"
  for fmt in 1 2; do
    in=$work/in_${n}_$fmt.txt
    [ -f "$in" ] || generate "$n" "$fmt" "$in"
    mb=$(awk -v b="$(stat -c %s "$in")" 'BEGIN { printf "%.1f", b / 1048576 }')
    cat_s=$("$runstat" run "$in" /dev/null -- cat | cut -d' ' -f1)
    printf '\n1\n%s\n%s\n1\n%s\n' "$in" "$fmt" "$work/out.txt" > "$work/answers"
    : > "$work/program_runs"
    : > "$work/awk_runs"
    for _ in $(seq "$runs"); do
      rm -f "$work/out.txt"
      "$runstat" run "$work/answers" /dev/null -- "$program" >> "$work/program_runs"
      "$runstat" run /dev/null /dev/null -- "$peer_awk" -f bench/awk_peer.awk "$numerical" \
        >> "$work/awk_runs"
    done
    read -r wall user sys rss_kb status < <(median < "$work/program_runs")
    [ "$status" = 0 ] || { echo "the program ended with status $status" >&2; exit 1; }
    awk_s=$(median < "$work/awk_runs" | cut -d' ' -f1)
    awk -v n="$n" -v f="$fmt" -v s="$wall" -v u="$user" -v y="$sys" -v mb="$mb" -v kb="$rss_kb" \
        -v c="$cat_s" -v a="$awk_s" 'BEGIN {
      if (s <= 0) s = 0.001
      printf "%-10d %-7s %8.2f %8.2f %7.2f %11.0f %7.1f %5.1f MiB %8.2f %8.2f %6.1f\n", n,
             (f == 1 ? "alpha" : "numeric"), s, u, y, n / s, mb / s, kb / 1024, c, a, a / s }'
    rm -f "$work/out.txt"
  done
  rm -f "$work/in_${n}_1.txt" "$numerical"
done

# Start-up: milliseconds from the start to the first output, which the program
# writes just before it waits for Return at its head.
if [ -z "${PLOT_ONLY:-}" ]; then
  echo "start to first prompt, ms (min median max of 21 runs):"
  "$runstat" prompt 21 -- "$program" | tail -1
  echo "start to end of /bin/true, ms (min median max of 21 runs):"
  "$runstat" exit 21 -- /bin/true | tail -1
fi

# A results file of n records in the folder given: results.txt.
make_results() {
  local n=$1 dir=$2
  cmake --build "$build" --target korvandelix korvanplot -j "${JOBS:-$(nproc)}" >/dev/null
  generate_sets "$n" "$dir/in.txt"
  printf '\n1\n%s\n2\n1\n%s\n' "$dir/in.txt" "$dir/results.txt" > "$dir/answers"
  "$program" < "$dir/answers" > /dev/null
  rm -f "$dir/in.txt" "$dir/answers"
}

# ---------------------------------------------------------------------------
# korvanplot: a results file of 1,000,000 records (written by korvandelix from
# generated records in three sets of planes and a scatter) drawn with
# contours, with contours and a rose; then with three sets (the mixture, then
# k-means), the number of sets chosen by BIC, contours and the statistics as
# JSON on standard output; then as PDF and as PNG (300 dpi).
# Prints the time (user + system is the CPU time of
# the whole process), the peak memory and the size of what was written.
#   PLOT_RECORDS="N ..." bench/whole_run.sh ...   other numbers of records
#   PLOT_ONLY=1 bench/whole_run.sh                korvanplot alone
plot_bench() {
  local n=$1
  local plot_work
  plot_work=$(mktemp -d)
  make_results "$n" "$plot_work"
  local korvanplot=$build/korvanplot
  local label options
  for label in "--contours" "--contours --rose" "--sets 3 --contours --stats -" \
      "--sets 3 --set-method kmeans --contours --stats -" "--sets auto --contours --stats -" \
      "--contours --rose --format pdf" "--contours --rose --format png"; do
    read -r -a options <<< "$label"
    options+=("$plot_work/results.txt" -o "$plot_work/plot.svg")
    : > "$plot_work/runs"
    for _ in $(seq "$runs"); do
      "$runstat" run /dev/null "$plot_work/stats.json" -- "$korvanplot" "${options[@]}" \
        >> "$plot_work/runs" 2>/dev/null  # (the records korvandelix rejected, told)
    done
    read -r wall user sys rss_kb status < <(median < "$plot_work/runs")
    [ "$status" = 0 ] || { echo "korvanplot ended with status $status" >&2; exit 1; }
    awk -v n="$n" -v o="$label" -v s="$wall" -v u="$user" -v y="$sys" -v kb="$rss_kb" \
        -v b="$(stat -c %s "$plot_work/plot.svg")" -v j="$(stat -c %s "$plot_work/stats.json")" 'BEGIN {
      printf "korvanplot %s, %d records: wall %.2f s, CPU %.2f s (user %.2f), peak RSS %.1f MiB, picture %.0f KiB%s\n",
             o, n, s, u + y, u, kb / 1024, b / 1024, (j > 0 ? sprintf(", statistics %.1f KiB", j / 1024) : "") }'
  done
  rm -rf "$plot_work"
}
for plot_n in ${PLOT_RECORDS:-100000 1000000}; do plot_bench "$plot_n"; done

# ---------------------------------------------------------------------------
# korvanplot reading a table against reading a results file: the planes of
# a 1,000,000-record results file (made as above) written again as a CSV
# table a field app might export (an id, a type, strike and dip, a quoted
# note with a comma on every row; a rejected record a row without strike and
# dip), each drawn with --contours and read for its statistics alone
# (--no-picture --stats). Same planes, same work after the reading.
#   TABLE_RECORDS=N bench/whole_run.sh ...   another number of rows
table_bench() {
  local n=$1
  local table_work
  table_work=$(mktemp -d)
  make_results "$n" "$table_work"
  awk -F '\t' 'NR == 2 { print "id,type,strike,dip,notes" } NR > 2 {
    s = $5; d = $6; gsub(/ /, "", s); gsub(/ /, "", d)
    printf "%d,bedding,%s,%s,\"seen, measured twice\"\n", NR - 2, s, d
  }' "$table_work/results.txt" > "$table_work/table.csv"
  local korvanplot=$build/korvanplot
  local input label options
  for label in "--contours" "--no-picture --stats $table_work/stats.json"; do
    for input in results.txt table.csv; do
      read -r -a options <<< "$label"
      options+=("$table_work/$input")
      [[ $label == --no-picture* ]] || options+=(-o "$table_work/plot.svg")
      : > "$table_work/runs"
      for _ in $(seq "$runs"); do
        # (its rows skipped are told on standard error, not wanted here)
        "$runstat" run /dev/null /dev/null -- "$korvanplot" "${options[@]}" \
          >> "$table_work/runs" 2>/dev/null
      done
      read -r wall user sys rss_kb status < <(median < "$table_work/runs")
      [ "$status" = 0 ] || { echo "korvanplot ended with status $status" >&2; exit 1; }
      awk -v n="$n" -v o="${label%% $table_work*}" -v f="$input" -v s="$wall" -v u="$user" \
          -v y="$sys" -v kb="$rss_kb" -v b="$(stat -c %s "$table_work/$input")" 'BEGIN {
        printf "korvanplot %s, %d records as %s (%.0f MB): wall %.2f s, CPU %.2f s, %.2f M records/s, peak RSS %.1f MiB\n",
               o, n, f, b / 1e6, s, u + y, n / s / 1e6, kb / 1024 }'
    done
  done
  rm -rf "$table_work"
}
table_bench "${TABLE_RECORDS:-1000000}"
