#!/usr/bin/env bash
# A short, bounded fuzz run of every fuzz target in fuzz/ with clang's
# libFuzzer (about 20 seconds each, a minute in all). New inputs go to a
# scratch folder, so the committed corpus stays as it is. A crash, a leak or a
# sanitizer report fails the script, with the failing input saved under the
# build folder (copy it into fuzz/corpus/<name>/ and fix the fault: the plain
# build then replays it). scripts/fuzz_selftest.sh proves that it does fail.
#
#   scripts/fuzz.sh     FUZZ_SECONDS=60 scripts/fuzz.sh     FUZZ_TARGETS=record scripts/fuzz.sh
#
# When clang (15 or later) or its libFuzzer runtime is missing, it is installed with
# apt-get; if that is not possible the run is skipped with a message and
# status 0, except under CI (CI set), where that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
build=${BUILD_DIR:-build-fuzz}
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT

# The layouts written in the program are checked at compile time, which needs
# clang 15 or later; the first such clang++ found is used.
find_clang() {
  local cxx major
  for cxx in clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15; do
    command -v "$cxx" >/dev/null 2>&1 || continue
    major=$("$cxx" --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
    if [ "${major:-0}" -ge 15 ]; then
      echo "$cxx"
      return 0
    fi
  done
  return 1
}

have_libfuzzer() {
  local cxx
  cxx=$(find_clang) || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    > "$probe/probe.cpp"
  "$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
}

install_libfuzzer() {
  command -v apt-get >/dev/null 2>&1 || return 1
  local sudo=""
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || return 1
    sudo="sudo -n"
  fi
  $sudo apt-get update -qq || return 1
  # clang 15 carries its fuzzing runtime in libclang-common-15-dev, which it
  # depends on (Debian 12 has no libclang-rt-15-dev); later versions name it
  # libclang-rt-N-dev.
  local major
  for major in 15 16; do
    if DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "clang-$major" >/dev/null; then
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "libclang-rt-$major-dev" \
        >/dev/null 2>&1 || true
      return 0
    fi
  done
  return 1
}

if ! have_libfuzzer; then
  echo "fuzz: clang with libFuzzer not found; installing it with apt-get"
  if ! install_libfuzzer || ! have_libfuzzer; then
    if [ -n "${CI:-}" ]; then
      echo "fuzz: FAILED - clang and its libFuzzer runtime could not be installed, and CI needs them"
      exit 1
    fi
    echo "fuzz: SKIPPED - clang and its libFuzzer runtime could not be installed"
    exit 0
  fi
fi

cxx=$(find_clang)
cc=${cxx/clang++/clang}
CC=$cc CXX=$cxx cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVX_FUZZ=ON \
  -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF >/dev/null
# FUZZ_TARGETS names the targets to run (default: every fuzz/*_fuzz.cpp).
targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for src in fuzz/*_fuzz.cpp; do
    [ -f "$src" ] && targets+=("$(basename "$src" _fuzz.cpp)")
  done
fi
if [ "${#targets[@]}" = 0 ]; then
  echo "fuzz: FAILED - no fuzz target found"
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The kind of fault a log reports, in a few words.
fault_kind() {
  local line
  line=$(grep -m1 -oE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+( [a-z]+)*|runtime error: [a-z -]+" "$1") ||
    line="no report"
  echo "$line" | sed -E 's/^ERROR: //'
}

# Each target runs on its own; its whole log is kept. A target fails when it
# exits with a status other than 0 (a crash, a timeout, an out-of-memory, a
# leak) or when its log holds a sanitizer report, even one that did not stop
# it. Every target runs, and the stage fails if any of them failed.
mkdir -p "$build/artifacts" "$build/logs"
failed=()
for name in "${targets[@]}"; do
  echo "== fuzz $name ($seconds s) =="
  scratch=$(mktemp -d -p "$probe")
  log="$build/logs/$name.log"
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$scratch" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units)" "$log" || true
  if [ "$status" != 0 ] || grep -qE "runtime error:|^==[0-9]+==ERROR|^SUMMARY: " "$log"; then
    grep -E "runtime error:|==[0-9]+==ERROR|^SUMMARY|Test unit written|deadly signal" "$log" | head -20 || true
    echo "fuzz: $name found a fault: $(fault_kind "$log") (status $status); log $log, input in $build/artifacts/"
    failed+=("$name")
  fi
done
if [ "${#failed[@]}" != 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: no fault found"
