// The check and conversion of one good record, as the record loop runs it,
// and the pure solver alone in float and in double; the reading of a record
// from a unit and its result line, each by the program's own path and by
// the general one it is checked against.
#include <benchmark/benchmark.h>

#include <string>

#include "angles/angles.h"
#include "blocks/iocom.h"
#include "dips/data_records.h"
#include "dips/dip_record.h"
#include "textio/records/freeform.h"
#include "textio/units/units.h"
#include "truedip/solver.h"

namespace {

// Times the conversion of one record through process_record, in both input formats, and the solver
// by itself. The record benchmarks go through run, which calls this set-up first because the
// units, iocom and angle tables are global state. Output to unit 6 is captured, and taking it here
// leaves only what the records write for the check after the loop.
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
    // Inputs are put back on every pass, so a change made to rec cannot carry into the next
    // conversion.
    rec.dipa1 = record.dipa1;
    rec.dipa2 = record.dipa2;
    rec.ddir[0] = record.ddir[0];
    rec.ddir[1] = record.ddir[1];
    benchmark::DoNotOptimize(rec);
    benchmark::DoNotOptimize(kvx::process_record(format, 1, rec));
    benchmark::ClobberMemory();
  }
  // Checked once, outside the timed loop.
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

// The same dips as the numerical record, with E for 90 degrees and N for 0.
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
    // Hides the constant inputs from the optimizer, which could otherwise solve at compile time.
    benchmark::DoNotOptimize(obs);
    benchmark::DoNotOptimize(kvx::truedip::solve(obs));
  }
}
BENCHMARK(BM_Solve<float>);
BENCHMARK(BM_Solve<double>);

// One numerical record a time from a unit in memory holding many: by the
// record's own reader (read_record) or by read_free with its items.
void read_records(benchmark::State& state, bool own) {
  constexpr int kUnit = 40;
  constexpr int kLines = 4096;
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "19.2 59.9 36.9 109.5\n";
  kvx::DipRecord rec;
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      kvx::connect_unit_to_text(kUnit, text);
      left = kLines;
      state.ResumeTiming();
    }
    if (own) {
      kvx::read_record(kUnit, kvx::DataFormat::numerical, rec);
    } else {
      kvx::read_free(kUnit, {rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]},
                     kvx::err_branch | kvx::end_branch);
    }
    --left;
    benchmark::DoNotOptimize(rec);
  }
  kvx::reset_unit_table();
}
void BM_ReadRecordNumerical(benchmark::State& state) { read_records(state, true); }
BENCHMARK(BM_ReadRecordNumerical);
void BM_ReadRecordNumericalByReadFree(benchmark::State& state) { read_records(state, false); }
BENCHMARK(BM_ReadRecordNumericalByReadFree);

// The result line of a converted numerical record to a unit collecting it
// in memory: written field by field, or by the layouts of its columns.
void result_lines(benchmark::State& state, bool by_layout) {
  constexpr int kUnit = 41;
  kvx::reset_unit_table();
  kvx::connect_unit_to_capture(kUnit);
  kvx::DipRecord rec;
  rec.dipa1 = 19.2f;
  rec.ddir[0] = 59.9f;
  rec.dipa2 = 36.9f;
  rec.ddir[1] = 109.5f;
  rec.strike = 33.1f;
  rec.dip = 37.7f;
  int lines = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rec);
    if (by_layout) {
      kvx::write_result_line_by_layout(kUnit, kvx::DataFormat::numerical,
                                       kvx::RecordOutcome::converted, rec);
    } else {
      kvx::write_result_line(kUnit, kvx::DataFormat::numerical, kvx::RecordOutcome::converted, rec);
    }
    if (++lines == 4096) {
      state.PauseTiming();
      kvx::take_captured(kUnit);
      lines = 0;
      state.ResumeTiming();
    }
  }
  kvx::reset_unit_table();
}
void BM_ResultLineNumerical(benchmark::State& state) { result_lines(state, false); }
BENCHMARK(BM_ResultLineNumerical);
void BM_ResultLineNumericalByLayout(benchmark::State& state) { result_lines(state, true); }
BENCHMARK(BM_ResultLineNumericalByLayout);

}  // namespace
