#!/usr/bin/env bash
# korvanplot's fast paths, each timed as whole runs (medians of RUNS runs,
# default 5; wall, user and system seconds and the peak resident memory):
#
#   reading   a results file of 1,000,000 planes in three sets and a scatter
#             read for its statistics alone (--no-picture --stats), and, with
#             valgrind, the instructions a record of ResultsFile::next on
#             100,000 of them (callgrind);
#   regions   --uncertainty and --uncertainty --table on 1,000,000 field
#             records (dips 5 to 85, numerical directions 20 to 160 apart,
#             every seventh a dip-and-strike record);
#   markers   50,000 poles as PDF and as PNG (300 dpi), and 50,001 (the
#             poles left out) beside them;
#   counting  --contour-method schmidt against the default exponential Kamb
#             on the 1,000,000 planes, and the ratio of their medians.
#
#   bench/plot_speed.sh                      all of them
#   bench/plot_speed.sh markers counting     some
#   BUILD_DIR=build-x RUNS=7 bench/plot_speed.sh
set -euo pipefail
cd "$(dirname "$0")/.."
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(reading regions markers counting)
runs=${RUNS:-5}
# shellcheck source=bench/tools/preamble.sh
. bench/tools/preamble.sh
bench_build korvandelix korvanplot
korvandelix=$build/korvandelix
korvanplot=$build/korvanplot
# shellcheck source=bench/tools/records.sh
. bench/tools/records.sh

# korvandelix's results of an input file: convert IN OUT.
convert() {
  printf '\n1\n%s\n2\n1\n%s\n' "$1" "$2" > "$work/answers"
  "$korvandelix" < "$work/answers" > /dev/null
}

sets() {  # the 1,000,000 planes, once
  if [ ! -f "$work/sets.txt" ]; then
    generate_sets 1000000 "$work/sets_in.txt"
    convert "$work/sets_in.txt" "$work/sets.txt"
    rm -f "$work/sets_in.txt"
  fi
}

for part in "${parts[@]}"; do
  case $part in
    reading)
      sets
      time_runs "reading: 1,000,000 planes, --stats only" \
        "$work/sets.txt" --no-picture --stats "$work/stats.json"
      if command -v valgrind > /dev/null; then
        head -100002 "$work/sets.txt" > "$work/sets100k.txt"
        valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$korvanplot" \
          "$work/sets100k.txt" --no-picture --stats "$work/stats.json" > /dev/null 2>&1
        callgrind_annotate --inclusive=yes "$work/cg" 2>/dev/null |
          awk '/ResultsFile::next/ { gsub(",", "", $1);
                 printf "reading: ResultsFile::next, %d instructions a record (callgrind)\n", $1 / 100000 }'
      fi
      ;;
    regions)
      generate_records 1000000 2 "$work/field_in.txt"
      convert "$work/field_in.txt" "$work/field.txt"
      time_runs "regions: 1,000,000 records, --uncertainty" \
        "$work/field.txt" --uncertainty -o "$work/u.svg"
      time_runs "regions: 1,000,000 records, --uncertainty --table" \
        "$work/field.txt" --uncertainty --table "$work/u.csv" -o "$work/u.svg"
      ;;
    markers)
      sets
      head -50002 "$work/sets.txt" > "$work/p50000.txt"
      head -50003 "$work/sets.txt" > "$work/p50001.txt"
      for format in pdf png; do
        time_runs "markers: 50,000 poles as ${format^^}" "$work/p50000.txt" -o "$work/m.$format"
        time_runs "markers: 50,001 planes (no poles) as ${format^^}" "$work/p50001.txt" \
          -o "$work/m.$format"
      done
      ;;
    counting)
      sets
      time_runs "counting: 1,000,000 poles, exponential Kamb" "$work/sets.txt" --contours \
        -o "$work/c.svg"
      kamb=$wall
      time_runs "counting: 1,000,000 poles, Schmidt" "$work/sets.txt" --contour-method schmidt \
        -o "$work/c.svg"
      awk -v a="$wall" -v b="$kamb" 'BEGIN { printf "counting: Schmidt / exponential Kamb %.2f\n", a / b }'
      ;;
    *)
      echo "plot_speed.sh: no part '$part' (reading, regions, markers, counting)" >&2
      exit 2
      ;;
  esac
done
