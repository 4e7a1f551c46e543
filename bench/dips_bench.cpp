// The check and conversion of one good record, as the record loop runs it,
// and the pure solver alone in float and in double.
#include <benchmark/benchmark.h>

#include "angles/angles.h"
#include "blocks/iocom.h"
#include "dips/dip_record.h"
#include "textio/units/units.h"
#include "truedip/solver.h"

namespace {

void set_up() {
  kvx::reset_unit_table();
  kvx::connect_unit_to_capture(6);
  kvx::iocom = kvx::IoCom{};
  kvx::iocom.istdout = 6;
  kvx::iocom.ierrout = 6;
  kvx::fill_angle_blocks();
  kvx::take_captured(6);
}

void run(benchmark::State& state, kvx::DataFormat format, const kvx::DipRecord& record) {
  set_up();
  kvx::DipRecord rec = record;
  for (auto _ : state) {
    rec.dipa1 = record.dipa1;
    rec.dipa2 = record.dipa2;
    rec.ddir[0] = record.ddir[0];
    rec.ddir[1] = record.ddir[1];
    benchmark::DoNotOptimize(rec);
    benchmark::DoNotOptimize(kvx::process_record(format, 1, rec));
    benchmark::ClobberMemory();
  }
  if (!kvx::take_captured(6).empty()) state.SkipWithError("the record wrote something");
}

void BM_ProcessNumerical(benchmark::State& state) {
  kvx::DipRecord rec;
  rec.dipa1 = 16.0f;
  rec.ddir[0] = 90.0f;
  rec.dipa2 = 50.0f;
  rec.ddir[1] = 0.0f;
  run(state, kvx::DataFormat::numerical, rec);
}
BENCHMARK(BM_ProcessNumerical);

void BM_ProcessAlphanumerical(benchmark::State& state) {
  kvx::DipRecord rec;
  rec.dipa1 = 16.0f;
  rec.dipda[0] = 'E';
  rec.dipa2 = 50.0f;
  rec.dipda[1] = 'N';
  run(state, kvx::DataFormat::alphanumerical, rec);
}
BENCHMARK(BM_ProcessAlphanumerical);

template <typename T>
void BM_Solve(benchmark::State& state) {
  kvx::truedip::Observation<T> obs{T(16), T(90), T(50), T(0), kvx::truedip::RecordCase::two_dips};
  for (auto _ : state) {
    benchmark::DoNotOptimize(obs);
    benchmark::DoNotOptimize(kvx::truedip::solve(obs));
  }
}
BENCHMARK(BM_Solve<float>);
BENCHMARK(BM_Solve<double>);

}  // namespace
