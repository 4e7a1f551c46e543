// The kinematic analysis of a slope face: the plane tests of 1,000,000
// planes (as korvanplot makes them for each plane read: the verdicts and the
// friction curve's limits), every pair of 5,000 planes (12,497,500 lines of
// intersection, on one core), and the probabilities of 10,000 planes'
// verdicts from their readings' regions. The planes: three sets and a
// scatter, as a fracture survey gives them, against the example walls' face
// 075/70.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "orient/attitude.h"
#include "orient/intersections.h"
#include "orient/kinematic_chances.h"
#include "orient/kinematics.h"
#include "orient/uncertainty/region.h"

namespace kvx::orient {
namespace {

const KinematicSettings kFace{{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight};

struct Survey {
  std::vector<Vec3> poles;
  std::vector<truedip::Observation<double>> readings;
};

// Planes in three sets and a scatter, with the readings of two apparent
// dips along directions 60 to 120 degrees apart that give each.
Survey survey(std::size_t n) {
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> unit;
  std::normal_distribution<double> normal;
  const double sets[3][2] = {{255.0, 45.0}, {60.0, 70.0}, {150.0, 80.0}};
  Survey s;
  for (std::size_t k = 0; k < n; ++k) {
    const double u = unit(rng);
    double dd = 360.0 * unit(rng);
    double dip = 5.0 + 80.0 * unit(rng);
    if (u < 0.85) {
      const double* m = sets[u < 0.35 ? 0 : u < 0.6 ? 1 : 2];
      dd = m[0] + 8.0 * normal(rng);
      dip = std::clamp(m[1] + 6.0 * normal(rng), 2.0, 88.0);
    }
    s.poles.push_back(pole_of_plane(dd - 90.0, dip));
    const double a1 = dd - 30.0 - 30.0 * unit(rng);
    const double a2 = a1 + 60.0 + 60.0 * unit(rng);
    auto apparent = [&](double along) {
      return degrees(std::atan(std::tan(radians(dip)) * std::cos(radians(along - dd))));
    };
    s.readings.push_back({apparent(a1), a1, apparent(a2), a2, truedip::RecordCase::two_dips});
  }
  return s;
}

// What korvanplot does for each plane read of each face: the verdicts of
// the three plane modes and the friction curve's limits.
void BM_PlaneTests(benchmark::State& state) {
  const std::vector<Vec3> poles = survey(static_cast<std::size_t>(state.range(0))).poles;
  const SlopeTests tests(kFace);
  for (auto _ : state) {
    FrictionCurve planar, flexural, base;
    std::int64_t critical = 0;
    for (const Vec3& p : poles) {
      const PlaneVerdicts v = tests.plane(p);
      critical += (v.planar == Verdict::critical) + (v.flexural == Verdict::critical);
      const SlopeTests::FrictionLimits f = tests.friction_limits(p);
      planar.add_up_to(f.planar);
      flexural.add_up_to(f.flexural);
      base.add_from(f.base);
    }
    benchmark::DoNotOptimize(critical);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlaneTests)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every pair of 5,000 planes against the face: the lines, both modes'
// verdicts with Hocking's flanks, the tallies and the friction curve
// (range 1: with the lines' density for the picture as well).
void BM_AllPairs(benchmark::State& state) {
  const std::vector<Vec3> poles = survey(kPairPlanes).poles;
  std::vector<PairPlane> planes;
  for (const Vec3& p : poles) {
    PairPlane plane;
    plane.pole = p;
    planes.push_back(plane);
  }
  const std::vector<SlopeTests> faces = {SlopeTests(kFace)};
  for (auto _ : state) {
    LineDensity density;
    const IntersectionRun run =
        test_pairs(planes, faces, 0, false, state.range(0) != 0 ? &density : nullptr, {});
    benchmark::DoNotOptimize(run.faces[0].wedge.critical);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPairPlanes) *
                          static_cast<std::int64_t>(kPairPlanes - 1) / 2);
}
BENCHMARK(BM_AllPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The probabilities of the plane modes of 10,000 planes from their regions
// (the regions themselves are worked out outside the timing).
void BM_PlaneChances(benchmark::State& state) {
  const Survey s = survey(10000);
  RegionScratch scratch;
  std::vector<PoleSpread> spreads;
  for (const auto& o : s.readings) {
    const PoleRegion r = pole_region(o, FieldErrors{}, scratch);
    if (!r.has_figures()) continue;
    spreads.push_back({r.pole, r.major_axis, r.minor_axis, radians(r.major) / kChi2Radius95,
                       radians(r.minor) / kChi2Radius95});
  }
  const SlopeTests tests(kFace);
  for (auto _ : state) {
    double sum = 0.0;
    for (const PoleSpread& p : spreads) {
      const PlaneChances c = plane_chances(tests, p);
      sum += c.planar + c.flexural + c.base;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(spreads.size()));
}
BENCHMARK(BM_PlaneChances)->Unit(benchmark::kMillisecond);

// Every pair of 5,000 planes with their probabilities (both planes'
// spreads from their regions).
void BM_AllPairsWithChances(benchmark::State& state) {
  const Survey s = survey(kPairPlanes);
  RegionScratch scratch;
  std::vector<PairPlane> planes;
  for (std::size_t k = 0; k < s.poles.size(); ++k) {
    const PoleRegion r = pole_region(s.readings[k], FieldErrors{}, scratch);
    PairPlane plane;
    plane.pole = s.poles[k];
    if (r.has_figures()) {
      plane.spread_known = true;
      plane.spread = {r.pole, r.major_axis, r.minor_axis, radians(r.major) / kChi2Radius95,
                      radians(r.minor) / kChi2Radius95};
    }
    planes.push_back(plane);
  }
  const std::vector<SlopeTests> faces = {SlopeTests(kFace)};
  for (auto _ : state) {
    const IntersectionRun run = test_pairs(planes, faces, 0, true, nullptr, {});
    benchmark::DoNotOptimize(run.faces[0].wedge_expected.expected());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPairPlanes) *
                          static_cast<std::int64_t>(kPairPlanes - 1) / 2);
}
BENCHMARK(BM_AllPairsWithChances)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvx::orient
