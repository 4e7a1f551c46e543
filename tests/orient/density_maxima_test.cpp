#include "orient/density_maxima.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/density.h"

namespace kvx::orient {
namespace {

using kvx_test::axial_angle;
using kvx_test::fisher_poles;

// A grid by hand: every node inside the primitive, the values given by f of
// the node's direction.
template <class F>
DensityGrid hand_grid(int cells, F f) {
  DensityGrid g;
  g.spacing = 2.0 / cells;
  g.size = cells + 5;
  g.origin = -1.0 - 2.0 * g.spacing;
  g.values.assign(static_cast<std::size_t>(g.size) * static_cast<std::size_t>(g.size), -1.0);
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      if (std::hypot(g.x(i), g.x(j)) > 1.0 + 1.5 * g.spacing) continue;
      g.values[static_cast<std::size_t>(j * g.size + i)] =
          f(unproject(Net::equal_area, {g.x(i), g.x(j)}));
    }
  }
  return g;
}

DensityGrid density_of(const std::vector<Vec3>& poles, int cells = 100) {
  PoleDensity density;
  for (const Vec3& p : poles) density.add(p);
  return density.grid(Net::equal_area, cells);
}

TEST(DensityMaxima, TwoBumpsHaveTheirHeightsAndTheSaddleBetweenThem) {
  // 5 exp(40 (c1 - 1)) + 3 exp(40 (c2 - 1)) for axes 60 degrees apart: the
  // lower peak's prominence is its height less the highest point of the path
  // to the higher one, the minimum along the great circle between them
  // (found here by a fine search along it).
  const Vec3 a = line_direction(90.0, 60.0);
  const Vec3 b = line_direction(270.0, 60.0);
  auto f = [&](const Vec3& x) {
    return 5.0 * std::exp(40.0 * (std::fabs(dot(x, a)) - 1.0)) +
           3.0 * std::exp(40.0 * (std::fabs(dot(x, b)) - 1.0));
  };
  double saddle = 1e9;
  for (int k = 0; k <= 6000; ++k) {
    const double t = 60.0 * k / 6000.0;  // plunge along the vertical plane E-W
    const Vec3 x = t <= 30.0 ? line_direction(90.0, 60.0 + t) : line_direction(270.0, 120.0 - t);
    saddle = std::min(saddle, f(x));
  }
  const DensityGrid g = hand_grid(400, f);
  const std::vector<DensityMaximum> m = density_maxima(g, Net::equal_area, 0.5);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_LT(axial_angle(m[0].axis, a), 0.5);
  EXPECT_LT(axial_angle(m[1].axis, b), 0.5);
  EXPECT_NEAR(m[0].value, 5.0, 0.01);
  EXPECT_NEAR(m[0].prominence, m[0].value, 1e-12);
  EXPECT_NEAR(m[1].value, 3.0, 0.01);
  EXPECT_NEAR(m[1].prominence, 3.0 - saddle, 0.01);
  // Below the lowest level asked for: left out.
  EXPECT_EQ(density_maxima(g, Net::equal_area, 4.0).size(), 1u);
}

TEST(DensityMaxima, AnAxisOnThePrimitiveIsOneMaximumNotTwo) {
  for (const double trend : {0.0, 37.0, 90.0, 135.0}) {
    for (const Net net : {Net::equal_area, Net::equal_angle}) {
      std::mt19937_64 rng(7);
      const Vec3 axis = line_direction(trend, 0.0);
      PoleDensity density;
      for (const Vec3& p : fisher_poles(400, axis, 60.0, rng)) density.add(p);
      const DensityGrid g = density.grid(net, 100);
      const std::vector<DensityMaximum> modes =
          density_modes(g, density_maxima(g, net, 2.0), 2.0, 400.0);
      ASSERT_EQ(modes.size(), 1u) << trend;
      EXPECT_LT(axial_angle(modes[0].axis, axis), 2.0) << trend;
      EXPECT_GE(modes[0].axis.d, 0.0);
    }
  }
}

TEST(DensityModes, SeparateSetsAreModesAndOneClusterOrGirdleIsOne) {
  // Of 40 seeded draws each. 10 poles (k = 50) beside 300, 90 degrees apart:
  // the small set is a mode of its own in nearly every draw (its peak within
  // 15 degrees of its axis: ten poles of k = 50 have alpha95 near 6 degrees).
  int found = 0;
  const Vec3 small_axis = line_direction(180.0, 60.0);
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937_64 rng(seed);
    std::vector<Vec3> poles = fisher_poles(300, line_direction(0.0, 30.0), 50.0, rng);
    for (const Vec3& p : fisher_poles(10, small_axis, 50.0, rng)) poles.push_back(p);
    const DensityGrid g = density_of(poles);
    const std::vector<DensityMaximum> modes =
        density_modes(g, density_maxima(g, Net::equal_area, 2.0), 2.0, 310.0);
    found += modes.size() == 2 && axial_angle(modes[1].axis, small_axis) < 15.0;
  }
  EXPECT_GE(found, 38);
  // Bedding and three joint sets: never one mode.
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937_64 rng(seed);
    std::vector<Vec3> poles = fisher_poles(200, line_direction(300.0, 70.0), 30.0, rng);
    for (const TrendPlunge set : {TrendPlunge{30.0, 5.0}, {120.0, 10.0}, {200.0, 30.0}}) {
      for (const Vec3& p : fisher_poles(100, line_direction(set.trend, set.plunge), 40.0, rng))
        poles.push_back(p);
    }
    const DensityGrid g = density_of(poles);
    EXPECT_GE(density_modes(g, density_maxima(g, Net::equal_area, 2.0), 2.0, 500.0).size(), 2u)
        << seed;
  }
  // One cluster (k = 10 to 100, 30 to 1,000 poles) or one girdle (5 degrees
  // thick): one mode in 95% of 100 draws, less two for chance.
  struct Case {
    std::size_t n;
    double k;  // 0: a girdle
  };
  for (const Case c : {Case{30, 10.0}, Case{100, 20.0}, Case{300, 50.0}, Case{1000, 100.0},
                       Case{100, 0.0}, Case{500, 0.0}}) {
    int single = 0;
    for (unsigned seed = 0; seed < 100; ++seed) {
      std::mt19937_64 rng(100 + seed);
      const Vec3 axis = line_direction(120.0, 50.0);
      const std::vector<Vec3> poles = c.k > 0.0 ? fisher_poles(c.n, axis, c.k, rng)
                                                : kvx_test::girdle_poles(c.n, axis, 5.0, rng);
      const DensityGrid g = density_of(poles);
      single +=
          density_modes(g, density_maxima(g, Net::equal_area, 2.0), 2.0, static_cast<double>(c.n))
              .size() == 1;
    }
    EXPECT_GE(single, 93) << c.n << " poles, k " << c.k;
  }
}

}  // namespace
}  // namespace kvx::orient
