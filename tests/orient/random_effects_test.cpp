#include "orient/random_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

using kvx_test::axial_angle;

// A pole moved from p by a normal error of sd degrees along each axis of
// its tangent plane.
Vec3 measured(const Vec3& p, double sd, std::mt19937_64& rng) {
  std::normal_distribution<double> z(0.0, radians(sd));
  const Vec3 ref = std::fabs(p.d) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  const Vec3 u = normalized(cross(p, ref));
  const Vec3 v = cross(p, u);
  const double x = z(rng);
  const double y = z(rng);
  return kvx_test::lower_axis(
      normalized({p.e + x * u.e + y * v.e, p.n + x * u.n + y * v.n, p.d + x * u.d + y * v.d}));
}

// Simulated sets with both kinds of spread: true planes of natural spread
// (Fisher, k), each read with an error of its own (standard deviations
// from 0.5 to 12 degrees). The mean weighted by the random-effects weights
// is never worse than the unweighted one (the report: weights of the reading
// errors alone gave 2.90 degrees RMS against 2.45 unweighted at k = 30),
// and near the readings' weights where they are best; tau^2 estimates the natural spread, 1 / k
// per axis.
TEST(RandomEffects, NeverWorseThanUnweightedWithBothSpreads) {
  const Vec3 axis = line_direction(40.0, 50.0);
  for (const double k : {30.0, 300.0, 1e6}) {
    std::mt19937_64 rng(static_cast<unsigned>(k));
    std::uniform_real_distribution<double> sd(0.5, 12.0);
    double plain2 = 0.0, fixed2 = 0.0, random2 = 0.0, tau2 = 0.0;
    constexpr int kTrials = 300;
    for (int t = 0; t < kTrials; ++t) {
      std::vector<Vec3> poles;
      std::vector<double> fixed_weights;
      RandomEffectsAccumulator re;
      for (const Vec3& p : kvx_test::fisher_poles(50, axis, k, rng)) {
        const double s = sd(rng);
        poles.push_back(measured(p, s, rng));
        fixed_weights.push_back(1.0 / (s * s));
        re.add(poles.back(), s * s);
      }
      auto sq = [&](const AxialStatistics& s) {
        return std::pow(axial_angle(s.mean_pole, axis), 2);
      };
      plain2 += sq(kvx_test::statistics_of(poles));
      fixed2 += sq(kvx_test::statistics_of(poles, fixed_weights));
      random2 += sq(re.statistics());
      tau2 += re.tau2();
    }
    const double plain = std::sqrt(plain2 / kTrials);
    const double fixed = std::sqrt(fixed2 / kTrials);
    const double random = std::sqrt(random2 / kTrials);
    SCOPED_TRACE(testing::Message() << "k " << k << ": unweighted " << plain << ", readings' "
                                    << fixed << ", random effects " << random);
    EXPECT_LE(random, 1.02 * plain);
    // Near the readings' own (optimal where there is no natural spread: an
    // estimated tau^2 above 0 by chance, and the variances' bins, cost a
    // few per cent there).
    EXPECT_LE(random, 1.05 * fixed);
    const double natural = degrees(1.0) * degrees(1.0) / k;
    if (k < 1e5) {
      EXPECT_NEAR(tau2 / kTrials / natural, 1.0, 0.2);
    } else {
      EXPECT_LT(tau2 / kTrials, 1.0);  // no natural spread: tau near 0
    }
  }
}

// By hand: with no spread beyond the readings (Q below its degrees of
// freedom) tau^2 is 0 and the weights are 1 / s^2; a pole of unknown
// variance counts but weighs nothing.
TEST(RandomEffects, NoSpreadMeansTheReadingsWeights) {
  RandomEffectsAccumulator re;
  const Vec3 a = line_direction(10.0, 60.0);
  const Vec3 b = line_direction(12.0, 60.0);
  re.add(a, 100.0);
  re.add(b, 100.0 / 3.0);
  re.add(line_direction(200.0, 10.0), 0.0);
  // The two are 1 degree apart: Q = sum w sin^2 of their offsets is far
  // below 2 (n - 1).
  EXPECT_EQ(re.tau2(), 0.0);
  const AxialStatistics s = re.statistics();
  EXPECT_EQ(s.count, 3);
  EXPECT_NEAR(s.effective_count, 16.0 / 10.0, 1e-6);
  const Vec3 mean = normalized({a.e + 3.0 * b.e, a.n + 3.0 * b.n, a.d + 3.0 * b.d});
  EXPECT_NEAR(dot(s.mean_pole, mean), 1.0, 1e-12);
}

}  // namespace
}  // namespace kvx::orient
