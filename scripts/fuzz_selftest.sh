#!/usr/bin/env bash
# Proves that the fuzz stage finds faults. In a scratch copy of the tree it
# plants fuzz targets whose first corpus input crashes (abort), leaks, writes
# past a heap block or overflows a signed integer, runs scripts/fuzz.sh on
# each alone, and requires for each:
#   - the stage failed, and its "found a fault" line names the target and the
#     kind of fault;
#   - the target was built (its program is there) and ran: its log holds
#     libFuzzer's start and the line the planted code prints, with a mark made
#     anew for this run, just before its fault;
#   - the log holds the report of that fault: the deadly signal, the
#     LeakSanitizer report, the AddressSanitizer overflow report, the
#     UndefinedBehaviorSanitizer runtime error.
# A planted target without a fault must pass, having run. And the judge
# itself is tried: a fault of another kind than the one asked for, a planted
# target that does not build, and a stub in place of scripts/fuzz.sh that
# only prints the "found a fault" line and fails, must all be rejected.
# Works without git. Skipped (status 0) when scripts/fuzz.sh skips for want
# of clang's libFuzzer, except under CI (CI set), where that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
build="$scratch/build-fuzz"
mkdir -p "$tree"
scripts/tree_files.sh -0 | xargs -0 cp --parents -t "$tree"
if [ ! -x "$tree/scripts/fuzz.sh" ] || [ ! -f "$tree/fuzz/CMakeLists.txt" ]; then
  echo "fuzz self-test: FAILED - the copy of the tree has no fuzz stage"
  exit 1
fi

# plant NAME BODY: a fuzz target whose input "boom" (its corpus) reaches BODY,
# after a line with a mark of this run on standard error.
plant() {
  mark="$1-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"
  mkdir -p "$tree/fuzz/corpus/$1"
  printf 'boom' >"$tree/fuzz/corpus/$1/boom"
  cat >"$tree/fuzz/$1_fuzz.cpp" <<CPP
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
volatile int sink;
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool boom = size >= 4 && std::memcmp(data, "boom", 4) == 0;
  if (boom) std::fprintf(stderr, "planted target ran: $mark\\n");
  $2
  return 0;
}
CPP
}

# run NAME: the fuzz stage on that target alone; its status in $status, its
# output in $scratch/NAME.out.
run() {
  status=0
  FUZZ_TARGETS=$1 FUZZ_SECONDS=5 BUILD_DIR="$build" \
    "$tree/scripts/fuzz.sh" >"$scratch/$1.out" 2>&1 || status=$?
  if grep -q "fuzz: SKIPPED" "$scratch/$1.out"; then
    if [ -n "${CI:-}" ]; then
      echo "fuzz self-test: FAILED - the fuzz stage skipped (no libFuzzer), and CI needs it"
      exit 1
    fi
    echo "fuzz self-test: SKIPPED - no libFuzzer"
    exit 0
  fi
}

# judge NAME REPORT KIND: why the last run of NAME does not prove that the
# stage found the planted fault ("" when it does). REPORT is the pattern of
# the report in the target's log, KIND that of the fault's kind in the
# stage's "found a fault" line.
judge() {
  local log="$build/logs/$1.log" out="$scratch/$1.out"
  if [ "$status" = 0 ]; then echo "the stage passed"; return; fi
  if [ ! -x "$build/fuzz/fuzz_$1" ]; then echo "the target was not built"; return; fi
  if [ ! -f "$log" ] || ! grep -q "^INFO: Seed: " "$log"; then
    echo "libFuzzer did not start the target"
    return
  fi
  if ! grep -qF "planted target ran: $mark" "$log"; then
    echo "the planted code of this run was not reached"
    return
  fi
  if ! grep -qE "$2" "$log"; then echo "no report matching '$2' in the log"; return; fi
  if ! grep -qE "^fuzz: $1 found a fault: $3" "$out"; then
    echo "no line 'fuzz: $1 found a fault: $3' from the stage"
    return
  fi
}

bad=0
verdict() {  # NAME WHY EXPECTED(proven|rejected)
  if [ -z "$2" ] && [ "$3" = proven ]; then
    echo "fuzz self-test: $1: $(grep -m1 "found a fault" "$scratch/$1.out" | cut -d';' -f1), as it must"
  elif [ -n "$2" ] && [ "$3" = rejected ]; then
    echo "fuzz self-test: $1 is rejected, as it must be: $2"
  elif [ "$3" = proven ]; then
    echo "fuzz self-test: FAILED - $1: $2"
    sed 's/^/  | /' "$scratch/$1.out"
    bad=1
  else
    echo "fuzz self-test: FAILED - $1 was taken as a fault found"
    bad=1
  fi
}

# name, body, pattern of the report in the log, pattern of the fault's kind
faults=(
  "planted_crash" "if (boom) std::abort();"
  "ERROR: libFuzzer: deadly signal" "libFuzzer: deadly signal"
  "planted_leak" "if (boom) sink = *new int[100]();"
  "ERROR: LeakSanitizer: detected memory leaks" "LeakSanitizer: detected memory leaks"
  "planted_heap_overflow" "int* p = new int[4](); if (boom) sink = p[size]; delete[] p;"
  "ERROR: AddressSanitizer: heap-buffer-overflow" "AddressSanitizer: heap-buffer-overflow"
  "planted_signed_overflow" "int big = INT_MAX - 2; if (boom) big += static_cast<int>(size); sink = big;"
  "runtime error: signed integer overflow" "runtime error: signed integer overflow"
)
for ((i = 0; i < ${#faults[@]}; i += 4)); do
  plant "${faults[i]}" "${faults[i + 1]}"
  run "${faults[i]}"
  verdict "${faults[i]}" "$(judge "${faults[i]}" "${faults[i + 2]}" "${faults[i + 3]}")" proven
done
# The judge's own check of the kind: the last run taken for another fault.
verdict "planted_signed_overflow (taken for a heap overflow)" \
  "$(judge planted_signed_overflow "ERROR: AddressSanitizer: heap-buffer-overflow" \
    "AddressSanitizer: heap-buffer-overflow")" rejected

plant planted_clean "sink = boom ? 1 : 0;"
run planted_clean
if [ "$status" = 0 ] && grep -qF "planted target ran: $mark" "$build/logs/planted_clean.log" &&
  grep -q "^fuzz: no fault found" "$scratch/planted_clean.out"; then
  echo "fuzz self-test: planted_clean, a target without a fault, ran and passed, as it must"
else
  echo "fuzz self-test: FAILED - planted_clean, a target without a fault (status $status)"
  sed 's/^/  | /' "$scratch/planted_clean.out"
  bad=1
fi

# The judge's own checks: a target that does not build, then a stub stage.
plant planted_unbuilt "if (boom) std::abort(); this does not compile;"
run planted_unbuilt
verdict planted_unbuilt "$(judge planted_unbuilt "ERROR: libFuzzer: deadly signal" "libFuzzer")" rejected
rm "$tree/fuzz/planted_unbuilt_fuzz.cpp"

cp "$tree/scripts/fuzz.sh" "$scratch/fuzz.sh.real"
cat >"$tree/scripts/fuzz.sh" <<'STUB'
#!/usr/bin/env bash
echo "fuzz: $FUZZ_TARGETS found a fault: libFuzzer: deadly signal (status 1)"
echo "ERROR: libFuzzer: deadly signal"
exit 1
STUB
plant planted_crash "if (boom) std::abort();"
run planted_crash
verdict "planted_crash (the stub stage)" \
  "$(judge planted_crash "ERROR: libFuzzer: deadly signal" "libFuzzer: deadly signal")" rejected
cp "$scratch/fuzz.sh.real" "$tree/scripts/fuzz.sh"

if [ "$bad" = 0 ]; then echo "fuzz self-test: the fuzz stage finds each planted fault"; fi
exit "$bad"
