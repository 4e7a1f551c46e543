#!/usr/bin/env bash
# Checks the #include edges between the folders under src/ against
# src/layers.txt: each folder includes only itself and the folders its line
# names, and those only from lines above it. Prints every offending include
# and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed seen
bad=0
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  folder=${line%%:*}
  folder=${folder//[[:space:]]/}
  deps=${line#*:}
  for dep in $deps; do
    if [ -z "${seen[$dep]:-}" ]; then
      echo "src/layers.txt: $folder depends on $dep, which is not on a line above it"
      bad=1
    fi
  done
  allowed[$folder]=" $folder $deps "
  seen[$folder]=1
done < src/layers.txt

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]:-}" ]; then
    echo "src/$folder is not declared in src/layers.txt"
    bad=1
    continue
  fi
  while IFS=: read -r file lineno target; do
    if [[ ${allowed[$folder]} != *" $target "* ]]; then
      echo "$file:$lineno: src/$folder includes from src/$target, which src/layers.txt does not allow"
      bad=1
    fi
  done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_0-9]+/' "$dir" |
             sed -E 's|^([^:]*):([0-9]+):.*"([a-z_0-9]+)/$|\1:\2:\3|')
done
if [ "$bad" = 0 ]; then echo "layers: every include follows src/layers.txt"; fi
exit "$bad"
