#!/usr/bin/env bash
# Proves that the fuzz stage can fail: in a scratch copy of the work tree it
# plants fuzz targets whose first corpus input crashes, leaks or overflows a
# signed integer, runs scripts/fuzz.sh on each of them and requires it to fail;
# a planted target without a fault must pass. Skipped (status 0) when
# scripts/fuzz.sh skips for want of clang's libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git ls-files -z | xargs -0 cp --parents -t "$scratch"

plant() {  # name, body of the target (data, size)
  mkdir -p "$scratch/fuzz/corpus/$1"
  printf 'boom' > "$scratch/fuzz/corpus/$1/boom"
  cat > "$scratch/fuzz/$1_fuzz.cpp" <<CPP
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
volatile int sink;
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool boom = size >= 4 && std::memcmp(data, "boom", 4) == 0;
  $2
  return 0;
}
CPP
}
plant planted_crash 'if (boom) std::abort();'
plant planted_leak 'if (boom) sink = *new int[100]();'
plant planted_overflow 'int big = INT_MAX - 2; if (boom) big += static_cast<int>(size); sink = big;'
plant planted_clean 'sink = boom ? 1 : 0;'

run() {  # name -> status of the fuzz stage on that target alone
  local status=0
  FUZZ_TARGETS=$1 FUZZ_SECONDS=5 BUILD_DIR="$scratch/build-fuzz" \
    "$scratch/scripts/fuzz.sh" >"$scratch/$1.out" 2>&1 || status=$?
  if grep -q "SKIPPED" "$scratch/$1.out"; then
    echo "fuzz self-test: SKIPPED - no libFuzzer"
    exit 0
  fi
  return "$status"
}

bad=0
for name in planted_crash planted_leak planted_overflow; do
  if run "$name"; then
    echo "fuzz self-test: the stage passed with $name planted"; cat "$scratch/$name.out"; bad=1
  else
    echo "fuzz self-test: $name fails the stage, as it must"
  fi
done
if run planted_clean; then
  echo "fuzz self-test: a target without a fault passes"
else
  echo "fuzz self-test: the stage failed on a target without a fault"; cat "$scratch/planted_clean.out"; bad=1
fi
exit "$bad"
