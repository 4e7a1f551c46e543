#include "orient/density_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kvx::orient {
namespace {

// The nodes at or above and at or below a coordinate are the ceiling and
// the floor of its place in spacings: on nodes, a rounding away from them,
// either side of the origin and beyond the grid.
TEST(GridIndex, CeilingAndFloorOfThePlace) {
  DensityGrid g;
  g.spacing = 2.0 / 90;
  g.size = 95;
  g.origin = -1.0 - 2.0 * g.spacing;
  auto expect_at = [&](double at) {
    const double u = (at - g.origin) / g.spacing;
    EXPECT_EQ(g.low_index(at), static_cast<int>(std::ceil(u))) << at;
    EXPECT_EQ(g.high_index(at), static_cast<int>(std::floor(u))) << at;
  };
  for (int i = -200; i <= 300; ++i) {
    const double node = g.x(i);
    expect_at(node);
    expect_at(std::nextafter(node, -10.0));
    expect_at(std::nextafter(node, 10.0));
    expect_at(node + 0.5 * g.spacing);
  }
  for (double at : {g.origin, -0.0, 0.0, -1.0, 1.0, -5.0, 5.0}) expect_at(at);
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> anywhere(-4.0, 4.0);
  for (int k = 0; k < 100000; ++k) expect_at(anywhere(rng));
}

}  // namespace
}  // namespace kvx::orient
