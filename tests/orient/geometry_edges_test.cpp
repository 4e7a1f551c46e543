// Trends and strikes at the ends of their range: a direction just west of
// north (whose trend rounds to 360 before it is brought into range), trends
// just below 360, and the strike of the plane of such a pole, which the
// legend shows for the mean plane and the girdle.
#include <gtest/gtest.h>

#include <cmath>

#include "orient/attitude.h"
#include "orient/projection.h"

namespace kvx::orient {
namespace {

TEST(TrendEdges, EveryTrendIsInItsRange) {
  const struct {
    Vec3 v;
    double trend;
  } cases[] = {
      {{0.0, 1.0, 0.5}, 0.0},
      {{-1e-20, 1.0, 0.5}, 0.0},  // atan2 a hair below 0: 360 once brought up, so 0
      {{1.0, 0.0, 0.0}, 90.0},
      {{0.0, -1.0, 0.0}, 180.0},
      {{-1.0, 0.0, 0.0}, 270.0},
      {line_direction(359.5, 10.0), 359.5},
      {line_direction(359.99, 45.0), 359.99},
      {line_direction(0.25, 30.0), 0.25},
      {{1e-20, -1.0, -0.5}, 0.0},  // upper hemisphere: taken as its opposite, due north
  };
  for (const auto& c : cases) {
    const TrendPlunge tp = trend_plunge(c.v);
    EXPECT_GE(tp.trend, 0.0) << c.trend;
    EXPECT_LT(tp.trend, 360.0) << c.trend;
    EXPECT_NEAR(tp.trend, c.trend, 1e-9) << c.v.e << " " << c.v.n << " " << c.v.d;
  }
}

// The pole of a plane striking 90 and dipping 60 lies due north; with a
// rounding error to the west of north its plane still strikes 90, never 450.
TEST(TrendEdges, StrikeOfAPoleJustWestOfNorth) {
  const Vec3 pole = line_direction(0.0, 30.0);
  for (double west : {0.0, 1e-20, 1e-17}) {
    const StrikeDip plane = axis_plane({pole.e - west, pole.n, pole.d});
    EXPECT_NEAR(plane.strike, 90.0, 1e-9) << west;
    EXPECT_NEAR(plane.dip, 60.0, 1e-9) << west;
  }
  // The pole of trend 179.5: strike 269.5.
  const StrikeDip south = axis_plane(line_direction(179.5, 30.0));
  EXPECT_NEAR(south.strike, 269.5, 1e-9);
  // Trend 359.5: strike 89.5 (449.5 brought into range).
  const StrikeDip near_north = axis_plane(line_direction(359.5, 30.0));
  EXPECT_NEAR(near_north.strike, 89.5, 1e-9);
}

}  // namespace
}  // namespace kvx::orient
