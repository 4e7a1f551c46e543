// Free-form reading of data records: the inner loop of a run over a large
// input file. Each benchmark also reports the heap allocations per record,
// which must be 0 once the buffers have their size.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "textio/base/fixed_text.h"
#include "textio/records/freeform.h"
#include "textio/units/units.h"

namespace {
std::size_t g_allocations = 0;
}  // namespace

// Counting replacements of the global allocation functions. GCC cannot see
// that they belong together and warns about free on a pointer from new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void report_allocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/record"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                       benchmark::Counter::kAvgIterations);
}

// A numerical record: four reals.
void BM_NumericalRecordText(benchmark::State& state) {
  float dipa1 = 0, dipda = 0, dipa2 = 0, ddir = 0;
  const std::size_t before = g_allocations;
  for (auto _ : state) {
    kvx::read_free_text("16 180 0 200", {dipa1, dipda, dipa2, ddir}, kvx::err_branch);
    benchmark::DoNotOptimize(dipa1);
    benchmark::DoNotOptimize(ddir);
  }
  report_allocations(state, before);
}
BENCHMARK(BM_NumericalRecordText);

// An alphanumerical record: real, character, real, character.
void BM_AlphanumericalRecordText(benchmark::State& state) {
  float dipa1 = 0, dipa2 = 0;
  char dir1[1] = {' '};
  char dir2[1] = {' '};
  const std::size_t before = g_allocations;
  for (auto _ : state) {
    kvx::read_free_text("16 'E' 50 'N'",
                        {dipa1, std::span<char>(dir1), dipa2, std::span<char>(dir2)},
                        kvx::err_branch);
    benchmark::DoNotOptimize(dipa1);
    benchmark::DoNotOptimize(dir2[0]);
  }
  report_allocations(state, before);
}
BENCHMARK(BM_AlphanumericalRecordText);

// Numerical records read from a unit, one line each: the line reading of the
// unit is included.
void BM_NumericalRecordUnit(benchmark::State& state) {
  constexpr int kUnit = 25;
  constexpr int kLines = 10000;
  std::string file;
  for (int i = 0; i < kLines; ++i) file += "16.5 180.25 0 200\n";
  float dipa1 = 0, dipda = 0, dipa2 = 0, ddir = 0;
  int left = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      kvx::connect_unit_to_text(kUnit, file);
      left = kLines;
      state.ResumeTiming();
    }
    const std::size_t before = g_allocations;
    kvx::read_free(kUnit, {dipa1, dipda, dipa2, ddir}, kvx::err_branch);
    allocations += g_allocations - before;
    --left;
    benchmark::DoNotOptimize(ddir);
  }
  state.counters["allocs/record"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  kvx::reset_unit_table();
}
BENCHMARK(BM_NumericalRecordUnit);

}  // namespace
