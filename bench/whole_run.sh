#!/usr/bin/env bash
# Times whole runs of the program on large generated input files, file to
# file, with the answers piped in, and prints for each: records per second,
# megabytes per second, the program's peak resident memory, and the time of
# simply copying the same file (cat to /dev/null) as the floor.
#
#   bench/whole_run.sh                 1,000,000 records, both formats
#   bench/whole_run.sh 1000000 10000000
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000)

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target korvandelix -j "$(nproc)" >/dev/null
program=$PWD/$build/korvandelix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Deterministic records: realistic dips and directions, one bad record in 1000.
generate() {  # count format file
  awk -v n="$1" -v fmt="$2" 'BEGIN {
    seed = 12345
    srand(seed)
    print "'"'"'generated field data'"'"'"
    print "'"'"'dipa1'"'"' '"'"'dipdir1'"'"' '"'"'dipa2'"'"' '"'"'dipdir2'"'"'"
    split("E N W S", letter, " ")
    for (i = 1; i <= n; i++) {
      d1 = 5 + int(rand() * 800) / 10; d2 = 5 + int(rand() * 800) / 10
      if (i % 1000 == 0) d2 = 95.5
      if (fmt == 1) {
        a = int(rand() * 4) + 1; b = (a % 2) + 1 + 2 * int(rand() * 2)
        if (i % 7 == 0) printf "%.1f '"'"'%s'"'"' %.1f '"'"'A'"'"'\n", d1, letter[a], int(rand() * 3600) / 10
        else printf "%.1f '"'"'%s'"'"' %.1f '"'"'%s'"'"'\n", d1, letter[a], d2, letter[b]
      } else {
        t1 = int(rand() * 3600) / 10; t2 = t1 + 20 + int(rand() * 1400) / 10
        if (i % 7 == 0) printf "%.1f %.1f 0 %.1f\n", d1, t1, t2
        else printf "%.1f %.1f %.1f %.1f\n", d1, t1, d2, t2
      }
    }
  }' > "$3"
}

printf '%-12s %-7s %10s %12s %9s %12s %10s\n' records format seconds records/s MB/s peak-RSS cat-seconds
for n in "${sizes[@]}"; do
  for fmt in 1 2; do
    in=$work/in_${n}_$fmt.txt
    generate "$n" "$fmt" "$in"
    mb=$(awk -v b="$(stat -c %s "$in")" 'BEGIN { printf "%.1f", b / 1048576 }')
    cat_s=$( { /usr/bin/time -f %e cat "$in" > /dev/null; } 2>&1 )
    rm -f "$work/out.txt"
    stats=$( { printf '\n1\n%s\n%s\n1\n%s\n' "$in" "$fmt" "$work/out.txt" |
               /usr/bin/time -f '%e %M' "$program" > /dev/null; } 2>&1 | tail -1)
    secs=${stats% *}; rss_kb=${stats#* }
    awk -v n="$n" -v f="$fmt" -v s="$secs" -v mb="$mb" -v kb="$rss_kb" -v c="$cat_s" 'BEGIN {
      if (s <= 0) s = 0.001
      printf "%-12d %-7s %10.2f %12.0f %9.1f %9.1f MiB %10.2f\n", n, (f == 1 ? "alpha" : "numeric"), s, n / s, mb / s, kb / 1024, c }'
    rm -f "$in" "$work/out.txt"
  done
done

# Start-up: the time to the program head's Return wait (ended at once by the
# end of the input).
start=$( { /usr/bin/time -f %e "$program" < /dev/null > /dev/null 2>/dev/null; } 2>&1 | tail -1 )
echo "start to first prompt (whole run ending there): ${start} s"
