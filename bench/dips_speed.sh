#!/usr/bin/env bash
# korvandelix against the scripted alternative, and its instructions per
# record. One command; it builds a Release binary and the timing helper.
#
# 1. Side by side in one run: for each format, whole processes in turn, the
#    program file to file (answers piped in) and the awk script
#    (bench/awk_peer.awk under mawk, on the numerical file of the same
#    records), PAIRS pairs (default 7), the first of each pair alternating;
#    prints the median of the pairs' ratios, awk's wall time over the
#    program's (x-awk), and the median wall times.
# 2. Instructions per record counted by callgrind (valgrind) on CG_RECORDS
#    records (default 100,000), both formats: the whole run's count divided
#    by the number of records. Repeatable whatever else the machine does.
#
#   bench/dips_speed.sh                 1,000,000 records, 7 pairs
#   RECORDS=10000000 PAIRS=9 bench/dips_speed.sh
#   BUILD_DIR=build-x bench/dips_speed.sh
#
# Needs cmake, a C++ compiler, mawk (Debian: apt-get install mawk; without it
# the system's awk runs the script and the figure is not the peer's) and
# valgrind for part 2 (skipped with a note when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
records=${RECORDS:-1000000}
pairs=${PAIRS:-7}
cg_records=${CG_RECORDS:-100000}
# shellcheck source=bench/tools/preamble.sh
. bench/tools/preamble.sh
bench_build korvandelix
program=$build/korvandelix

peer_awk=$(command -v mawk || true)
if [ -z "$peer_awk" ]; then
  echo "mawk not found (apt-get install mawk): the awk script runs under $(command -v awk)"
  peer_awk=$(command -v awk)
fi

# shellcheck source=bench/tools/records.sh
. bench/tools/records.sh
generate() { generate_records "$@"; }
answers() {  # input format output answers-file
  printf '\n1\n%s\n%s\n1\n%s\n' "$1" "$2" "$3" > "$4"
}

generate "$records" 1 "$work/in_1.txt"
generate "$records" 2 "$work/in_2.txt"
echo "korvandelix against awk ($(basename "$peer_awk")), $records records, $pairs pairs:"
for fmt in 1 2; do
  answers "$work/in_$fmt.txt" "$fmt" "$work/out.txt" "$work/answers"
  : > "$work/ratios"; : > "$work/program_s"; : > "$work/awk_s"
  for i in $(seq "$pairs"); do
    run_program() {
      rm -f "$work/out.txt"
      "$runstat" run "$work/answers" /dev/null -- "$program" | cut -d' ' -f1
    }
    run_awk() {
      "$runstat" run /dev/null /dev/null -- "$peer_awk" -f bench/awk_peer.awk "$work/in_2.txt" |
        cut -d' ' -f1
    }
    if [ $((i % 2)) = 1 ]; then
      p=$(run_program); a=$(run_awk)
    else
      a=$(run_awk); p=$(run_program)
    fi
    echo "$p" >> "$work/program_s"; echo "$a" >> "$work/awk_s"
    awk -v a="$a" -v p="$p" 'BEGIN { printf "%.3f\n", a / (p > 0 ? p : 0.001) }' >> "$work/ratios"
  done
  printf '  %-15s x-awk %5.1f (median of %d pairs), program %.3f s, awk %.3f s\n' \
    "$([ "$fmt" = 1 ] && echo alphanumerical || echo numerical)" "$(median < "$work/ratios")" \
    "$pairs" "$(median < "$work/program_s")" "$(median < "$work/awk_s")"
done

if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind not found: no instruction counts (apt-get install valgrind)"
  exit 0
fi
echo "instructions per record, callgrind, $cg_records records:"
for fmt in 1 2; do
  generate "$cg_records" "$fmt" "$work/cg_in.txt"
  answers "$work/cg_in.txt" "$fmt" "$work/cg_out.txt" "$work/cg_answers"
  rm -f "$work/cg_out.txt"
  total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" \
    < "$work/cg_answers" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  printf '  %-15s %.1f\n' "$([ "$fmt" = 1 ] && echo alphanumerical || echo numerical)" \
    "$(awk -v t="$total" -v n="$cg_records" 'BEGIN { print t / n }')"
done
