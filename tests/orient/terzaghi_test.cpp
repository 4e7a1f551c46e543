#include "orient/terzaghi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/density.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

// Weights worked by hand: 1 / cos of the angle between pole and line, the
// angle between plane and line at least the minimum.
TEST(Terzaghi, WeightsByHand) {
  const TerzaghiLine north{line_direction(0.0, 0.0)};
  struct Case {
    Vec3 pole;
    double min_angle;
    double weight;
  };
  const Case cases[] = {
      {line_direction(0.0, 0.0), 15.0, 1.0},    // plane across the line
      {line_direction(180.0, 0.0), 15.0, 1.0},  // the same axis
      {line_direction(60.0, 0.0), 15.0, 2.0},   // 60 degrees: 1 / cos 60
      {line_direction(0.0, 45.0), 15.0, std::sqrt(2.0)},
      {line_direction(80.0, 0.0), 15.0, 1.0 / std::sin(radians(15.0))},  // capped: 3.864
      {line_direction(90.0, 0.0), 15.0, 1.0 / std::sin(radians(15.0))},  // parallel to it
      {line_direction(70.0, 0.0), 30.0, 2.0},                            // capped at 30: 2
  };
  for (const Case& c : cases) {
    TerzaghiLine t = north;
    t.min_angle = c.min_angle;
    EXPECT_NEAR(terzaghi_weight(t, c.pole), c.weight, 1e-12);
  }
  EXPECT_NEAR(1.0 / std::sin(radians(15.0)), 3.8637033, 1e-7);
  // A wall dipping 70 towards 200: its normal plunges 20 towards 020, 70
  // degrees from the vertical pole of horizontal bedding: 1 / cos 70.
  const TerzaghiLine wall{pole_of_plane(110.0, 70.0)};
  EXPECT_NEAR(terzaghi_weight(wall, {0.0, 0.0, 1.0}), 1.0 / std::cos(radians(70.0)), 1e-9);
}

// Two poles weighing 1 and 3: the effective count (1 + 3)^2 / (1 + 9) = 1.6,
// the mean their weighted sum; the density at the centre of the net their
// kernels' weighted sum scaled to two poles: 2 (1 e1 + 3 e2) / 4 / sigma,
// e_i = exp(f (|x . p_i| - 1)), f = 2 (1 + 2 / 9), sigma = sqrt(2 (f / 2 - 1)) / f.
TEST(Terzaghi, WeightedFiguresByHand) {
  const Vec3 a = line_direction(90.0, 80.0);
  const Vec3 b = line_direction(0.0, 70.0);
  const AxialStatistics s = kvx_test::statistics_of({a, b}, {1.0, 3.0});
  EXPECT_TRUE(s.weighted);
  EXPECT_NEAR(s.effective_count, 1.6, 1e-12);
  const Vec3 mean = normalized({a.e + 3.0 * b.e, a.n + 3.0 * b.n, a.d + 3.0 * b.d});
  EXPECT_NEAR(dot(s.mean_pole, mean), 1.0, 1e-12);

  PoleDensity density;
  density.add(a, 1.0);
  density.add(b, 3.0);
  const DensityGrid g = density.grid(Net::equal_area, 60);
  const double f = 2.0 * (1.0 + 2.0 / 9.0);
  const double sigma = std::sqrt(2.0 * (f / 2.0 - 1.0)) / f;
  const Vec3 down{0.0, 0.0, 1.0};
  const double want =
      2.0 * (std::exp(f * (dot(down, a) - 1.0)) + 3.0 * std::exp(f * (dot(down, b) - 1.0))) / 4.0 /
      sigma;
  ASSERT_NEAR(g.x(32), 0.0, 1e-12);
  // The sample keeps each pole in binary32.
  EXPECT_NEAR(g.at(32, 32), want, 1e-6 * want);
}

}  // namespace
}  // namespace kvx::orient
