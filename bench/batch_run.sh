#!/usr/bin/env bash
# Times the batch run against the piped dialogue on the same large files:
# for each format, N records (default 1,000,000; one bad record in 1000,
# every seventh a dip-and-strike record, as bench/whole_run.sh makes them)
# converted file to a new file by
#   korvandelix --alphanumerical|--numerical in.txt -o out.txt
# and by the dialogue with its answers piped in (standard output to
# /dev/null), then once more by the batch run with --force over its last
# results, the three in turn, RUNS times (default 7). Prints for each the
# median wall, user and system seconds and peak memory, and the median of
# the pairs' ratios of wall and of processor (user + system) time, batch
# over dialogue: below 1 the batch run is the faster. The two results files
# are compared (but for the header's date and time) before any timing.
#
#   bench/batch_run.sh                  1,000,000 records
#   bench/batch_run.sh 200000           another size
#   RUNS=11 BUILD_DIR=build-x bench/batch_run.sh
#
# Needs cmake, a C++ compiler and awk; the counts come from
# bench/tools/runstat.cpp (wait4 and a monotonic clock).
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000000}
runs=${RUNS:-7}
# shellcheck source=bench/tools/preamble.sh
. bench/tools/preamble.sh
bench_build korvandelix
program=$build/korvandelix
# shellcheck source=bench/tools/records.sh
. bench/tools/records.sh

printf '%-10s %-7s %-9s %8s %8s %7s %9s   %s\n' records format run wall-s user-s sys-s peak-RSS \
  "batch/dialogue (median of pairs): wall, cpu"
for fmt in 1 2; do
  in=$work/in.txt
  generate_records "$n" "$fmt" "$in"
  flag=$([ "$fmt" = 1 ] && echo --alphanumerical || echo --numerical)
  printf '\n1\n%s\n%s\n1\n%s\n' "$in" "$fmt" "$work/dialogue.txt" > "$work/answers"
  rm -f "$work/dialogue.txt" "$work/batch.txt"
  "$program" < "$work/answers" > /dev/null
  "$program" "$flag" "$in" -o "$work/batch.txt" 2>/dev/null
  cmp <(sed '1s/   Run on .*//' "$work/dialogue.txt") <(sed '1s/   Run on .*//' "$work/batch.txt") ||
    { echo "the batch run's results differ from the dialogue's" >&2; exit 1; }
  # Three runs in turn: the dialogue and the batch run each to a new file
  # (the dialogue asks before it replaces one), and the batch run with
  # --force over the file of its previous run, which waits for the new
  # results to be on the disk before they take the name.
  : > "$work/d"; : > "$work/b"; : > "$work/f"; : > "$work/rb"; : > "$work/rf"
  for _ in $(seq "$runs"); do
    rm -f "$work/dialogue.txt" "$work/batch.txt"
    "$runstat" run "$work/answers" /dev/null -- "$program" >> "$work/d"
    "$runstat" run /dev/null /dev/null -- "$program" "$flag" "$in" -o "$work/batch.txt" >> "$work/b"
    "$runstat" run /dev/null /dev/null -- "$program" "$flag" "$in" -o "$work/batch.txt" --force \
      >> "$work/f"
    for kind in b f; do
      paste -d' ' <(tail -1 "$work/$kind") <(tail -1 "$work/d") |
        awk '{ printf "%.4f %.4f\n", $1 / $6, ($2 + $3) / ($7 + $8) }' >> "$work/r$kind"
    done
  done
  for kind in d b f; do
    read -r wall user sys rss_kb status < <(median < "$work/$kind")
    [ "$status" = 0 ] || { echo "a run ended with status $status" >&2; exit 1; }
    ratios=""
    if [ "$kind" != d ]; then
      ratios="$(cut -d' ' -f1 "$work/r$kind" | median), $(cut -d' ' -f2 "$work/r$kind" | median)"
    fi
    awk -v n="$n" -v f="$fmt" -v k="$kind" -v s="$wall" -v u="$user" -v y="$sys" -v kb="$rss_kb" \
        -v r="$ratios" 'BEGIN {
      printf "%-10d %-7s %-9s %8.3f %8.3f %7.3f %5.1f MiB   %s\n", n, (f == 1 ? "alpha" : "numeric"),
             (k == "d" ? "dialogue" : k == "b" ? "batch" : "--force"), s, u, y, kb / 1024, r }'
  done
done
