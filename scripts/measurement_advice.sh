#!/usr/bin/env bash
# The table of the advice on choosing measurement directions (doc/korvandelix.md),
# computed by the programs themselves: korvandelix converts two apparent
# dips of the same value measured along directions SEP degrees apart, and
# korvanplot --table gives the semi-major axis of the pole's 95% region
# (cone95_major) with every reading's standard error 1 degree, then 2
# degrees. Prints the table as Markdown ("> 45" where the region is wider
# than the widest region given).
#
#   scripts/measurement_advice.sh            (BUILD_DIR=... for another build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target korvandelix korvanplot -j "$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
separations="90 60 45 30 20 10 5"
dips="10 30 50 70 85"
{
  echo "'measurement advice'"
  echo "'dipa1' 'dipdir1' 'dipa2' 'dipdir2'"
  for s in $separations; do
    for d in $dips; do echo "$d 0 $d $s"; done
  done
} > "$work/in.txt"
printf '\n1\n%s\n2\n1\n%s\n' "$work/in.txt" "$work/results.txt" |
  "$build/korvandelix" > /dev/null
for e in 1 2; do
  "$build/korvanplot" "$work/results.txt" --dip-error "$e" --azimuth-error "$e" \
    --table "$work/table$e.csv" -o "$work/p$e.svg"
done
paste -d, "$work/table1.csv" "$work/table2.csv" | awk -F, -v seps="$separations" -v dips="$dips" '
  function cell(major, flag) { return flag ~ /wider than/ ? "> 45" : major }
  NR > 1 { c[NR - 1] = cell($11, $15) " / " cell($26, $30) }
  END {
    ns = split(seps, s, " "); nd = split(dips, d, " ")
    printf "| directions apart |"
    for (j = 1; j <= nd; j++) printf " dips %s\xc2\xb0 |", d[j]
    printf "\n|---|"
    for (j = 1; j <= nd; j++) printf "---|"
    printf "\n"
    for (i = 1; i <= ns; i++) {
      printf "| %s\xc2\xb0 |", s[i]
      for (j = 1; j <= nd; j++) printf " %s |", c[(i - 1) * nd + j]
      printf "\n"
    }
  }'
