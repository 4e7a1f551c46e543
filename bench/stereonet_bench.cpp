// korvanplot's density: the counting methods on many poles on the grid the
// pictures use, and the bands traced from it; and its statistics: the
// groups gathered pole by pole, three sets clustered and the JSON written;
// the set finders alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "orient/density.h"
#include "orient/pole_sample.h"
#include "orient/sets.h"
#include "orient/uncertainty/region.h"
#include "plot/cli/command_line.h"
#include "plot/draw/page_layout.h"
#include "plot/input/result_line.h"
#include "plot/output/statistics_json.h"

namespace kvx::plot {
using namespace orient;
namespace {

// Poles in three sets and a scatter, as a fracture survey gives them.
std::vector<Vec3> survey(std::size_t n) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit;
  std::normal_distribution<double> normal;
  const Vec3 sets[3] = {pole_of_plane(40, 78), pole_of_plane(128, 62), pole_of_plane(285, 18)};
  std::vector<Vec3> poles;
  for (std::size_t k = 0; k < n; ++k) {
    const double u = unit(rng);
    Vec3 v;
    if (u < 0.9) {
      const Vec3& m = sets[u < 0.4 ? 0 : u < 0.7 ? 1 : 2];
      v = normalized({m.e + 0.1 * normal(rng), m.n + 0.1 * normal(rng), m.d + 0.1 * normal(rng)});
    } else {
      v = normalized({normal(rng), normal(rng), normal(rng)});
    }
    poles.push_back(v.d < 0 ? -v : v);
  }
  return poles;
}

// The density as a picture of the default width draws it: the poles kept
// (beyond 100,000 also written to the temporary file), the grid evaluated
// from every pole, the bands and lines traced. The method: 0 exponential
// Kamb, 1 Kamb, 2 Schmidt.
void BM_DensityGrid(benchmark::State& state) {
  const std::vector<Vec3> poles = survey(static_cast<std::size_t>(state.range(0)));
  const auto method = static_cast<ContourMethod>(state.range(1));
  const int cells = density_cells(kDefaultWidth);
  for (auto _ : state) {
    PoleDensity density;
    for (const Vec3& p : poles) density.add(p);
    const DensityGrid grid = density.grid(Net::equal_area, cells, method);
    const double step =
        in_sigmas(method) ? contour_step(grid.maximum, 10) : percent_step(grid.maximum, 10);
    const std::vector<ContourBand> bands =
        contour_bands(grid, stepped_levels(in_sigmas(method) ? 2.0 : step, step, grid.maximum));
    benchmark::DoNotOptimize(bands.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DensityGrid)
    ->ArgsProduct({{1000, 100000, 1000000}, {0}})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond);

// What a run with sets and statistics adds to reading the records: each pole
// into the groups "all" and its file and into the sample (the density's),
// then three sets clustered from the sample and every figure as JSON.
void BM_StatisticsWithSets(benchmark::State& state) {
  const std::vector<Vec3> poles = survey(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    RunStatistics run({"survey.txt"});
    PoleDensity density;
    for (const Vec3& p : poles) {
      run.add(0, p);
      density.add(p);
    }
    const PoleSets sets = cluster_sets(density.sample(), 3);
    const std::string json = statistics_json(run.groups(), &sets, nullptr);
    benchmark::DoNotOptimize(json.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StatisticsWithSets)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The set finders on the sample of the survey's poles (the points built
// from it included): the Watson mixture of three components (Arg 3), of the
// number of least BIC from 1 to 9 (Arg 0), and axial k-means into three
// (Arg -3). Beyond 100,000 poles the sample holds the cells of its grid.
void BM_SetFinders(benchmark::State& state) {
  const std::vector<Vec3> poles = survey(static_cast<std::size_t>(state.range(0)));
  PoleSample sample;
  for (const Vec3& p : poles) sample.add(p);
  const auto count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    const PoleSets sets = count < 0 ? cluster_sets(sample, -count) : mixture_sets(sample, count);
    benchmark::DoNotOptimize(sets.axes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetFinders)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {3, 0, -3}})
    ->Unit(benchmark::kMillisecond);

// Field records as bench/whole_run.sh generates them: dips 5 to 85 degrees,
// directions 20 to 160 degrees apart, every seventh a dip-and-strike record.
std::vector<truedip::Observation<double>> field_records(std::size_t n) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> unit;
  std::vector<truedip::Observation<double>> records;
  for (std::size_t i = 0; i < n; ++i) {
    const double d1 = 5.0 + 80.0 * unit(rng);
    const double d2 = 5.0 + 80.0 * unit(rng);
    const double t1 = 360.0 * unit(rng);
    const double t2 = t1 + 20.0 + 140.0 * unit(rng);
    records.push_back(
        i % 7 == 0
            ? truedip::Observation<double>{d1, t1, 0.0, t2, truedip::RecordCase::dip_and_strike}
            : truedip::Observation<double>{d1, t1, d2, t2, truedip::RecordCase::two_dips});
  }
  return records;
}

// The 95% region of each record: the linear propagation and its
// nonlinearity (Arg 0), and the whole choice with the Monte Carlo where it
// is needed (Arg 1). Processor time per record.
void BM_PoleRegion(benchmark::State& state) {
  const auto records = field_records(10000);
  RegionScratch scratch;
  const FieldErrors errors;
  for (auto _ : state) {
    for (const auto& o : records) {
      const PoleRegion r =
          state.range(0) == 0 ? linear_region(o, errors) : pole_region(o, errors, scratch);
      benchmark::DoNotOptimize(r.major);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_PoleRegion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A spool in memory, as the density's sample keeps every pole beyond its
// exact capacity (korvanplot's is a temporary file).
class MemorySpool final : public PoleSpool {
 public:
  void append(const float* poles, std::size_t count) override {
    values_.insert(values_.end(), poles, poles + 3 * count);
  }
  std::size_t read(float* buffer, std::size_t most, bool from_start) override {
    if (from_start) next_ = 0;
    const std::size_t n = std::min(most, (values_.size() - next_) / 3);
    std::copy_n(values_.begin() + static_cast<std::ptrdiff_t>(next_), 3 * n, buffer);
    next_ += 3 * n;
    return n;
  }

 private:
  std::vector<float> values_;
  std::size_t next_ = 0;
};

// The density grid of 1,000,000 poles kept one by one, as korvanplot keeps
// them (Arg: 0 exponential Kamb, 2 Schmidt, counted from rings of cones).
void BM_DensityEveryPole(benchmark::State& state) {
  const std::vector<Vec3> poles = survey(1000000);
  const auto method = static_cast<ContourMethod>(state.range(0));
  const int cells = density_cells(kDefaultWidth);
  for (auto _ : state) {
    PoleDensity density(std::make_unique<MemorySpool>());
    for (const Vec3& p : poles) density.add(p);
    const DensityGrid grid = density.grid(Net::equal_area, cells, method);
    benchmark::DoNotOptimize(grid.maximum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_DensityEveryPole)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// A result line of korvandelix's split by the fast reader of its fixed
// columns (Arg 1) and by the free-form reader (Arg 0).
void BM_ResultLine(benchmark::State& state) {
  const std::string lines[] = {"  19.2\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t ",
                               "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8\t "};
  ResultLine out;
  std::size_t k = 0;
  for (auto _ : state) {
    const std::string& line = lines[k++ & 1];
    if (state.range(0) == 0 || !read_fixed_result_line(line, out)) read_result_line(line, out);
    benchmark::DoNotOptimize(out.strike);
  }
}
BENCHMARK(BM_ResultLine)->Arg(0)->Arg(1);

// The 95% ranges of dip and dip direction of the regions of field records.
void BM_AttitudeRange(benchmark::State& state) {
  const auto records = field_records(10000);
  std::vector<PoleRegion> regions;
  for (const auto& o : records) regions.push_back(linear_region(o, FieldErrors{}));
  for (auto _ : state) {
    for (const PoleRegion& r : regions) {
      const AttitudeRange range = attitude_range(r);
      benchmark::DoNotOptimize(range.dip_low);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(regions.size()));
}
BENCHMARK(BM_AttitudeRange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvx::plot
