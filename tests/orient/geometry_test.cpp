#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "orient/attitude.h"
#include "orient/projection.h"

namespace kvx::orient {
namespace {

constexpr double kTight = 1e-12;

TEST(Projection, RadiusFollowsTheAngleFromTheCentre) {
  // theta from straight down: equal-area sqrt(2) sin(theta/2), equal-angle tan(theta/2).
  for (double theta : {0.0, 10.0, 30.0, 45.0, 60.0, 89.0, 90.0}) {
    for (double trend : {0.0, 37.0, 200.0}) {
      const Vec3 v = line_direction(trend, 90.0 - theta);
      const Point a = project(Net::equal_area, v);
      const Point w = project(Net::equal_angle, v);
      const double half = radians(theta) / 2.0;
      EXPECT_NEAR(std::hypot(a.x, a.y), std::sqrt(2.0) * std::sin(half), kTight) << theta;
      EXPECT_NEAR(std::hypot(w.x, w.y), std::tan(half), kTight) << theta;
      if (theta > 0.0) {
        // Azimuth: x east, y north.
        EXPECT_NEAR(std::atan2(a.x, a.y),
                    std::atan2(std::sin(radians(trend)), std::cos(radians(trend))), 1e-9);
      }
    }
  }
}

TEST(Projection, PolesOfHorizontalAndVerticalPlanes) {
  for (Net net : {Net::equal_area, Net::equal_angle}) {
    // A horizontal plane's pole is the centre.
    const Point centre = project(net, pole_of_plane(123.0, 0.0));
    EXPECT_NEAR(centre.x, 0.0, kTight);
    EXPECT_NEAR(centre.y, 0.0, kTight);
    // A vertical plane striking 30: its pole lies on the primitive at 300
    // (the dip is to the right of the strike, the pole opposite the dip).
    const Point pole = project(net, pole_of_plane(30.0, 90.0));
    EXPECT_NEAR(std::hypot(pole.x, pole.y), 1.0, kTight);
    EXPECT_NEAR(pole.x, std::sin(radians(300.0)), kTight);
    EXPECT_NEAR(pole.y, std::cos(radians(300.0)), kTight);
    // Its great circle is the diameter along the strike.
    for (double t = 0.0; t <= 180.0; t += 15.0) {
      const Point p = project(net, great_circle_direction(30.0, 90.0, t));
      EXPECT_NEAR(p.x * std::cos(radians(30.0)) - p.y * std::sin(radians(30.0)), 0.0, 1e-12) << t;
    }
    const Point end = project(net, great_circle_direction(30.0, 90.0, 0.0));
    EXPECT_NEAR(end.x, std::sin(radians(30.0)), kTight);
    EXPECT_NEAR(end.y, std::cos(radians(30.0)), kTight);
  }
}

TEST(Projection, GreatCircleRunsFromStrikeThroughTheDip) {
  // Strike 90, dip 30: ends at E and W on the primitive, lowest point due
  // south at 60 degrees from the centre.
  const Point mid = project(Net::equal_area, great_circle_direction(90.0, 30.0, 90.0));
  EXPECT_NEAR(mid.x, 0.0, kTight);
  EXPECT_NEAR(mid.y, -std::sqrt(2.0) * std::sin(radians(30.0)), kTight);
  const TrendPlunge tp = trend_plunge(pole_of_plane(90.0, 30.0));
  EXPECT_NEAR(tp.trend, 0.0, 1e-9);
  EXPECT_NEAR(tp.plunge, 60.0, 1e-9);
}

TEST(Projection, UnprojectInvertsProjectOnBothHemispheres) {
  for (Net net : {Net::equal_area, Net::equal_angle}) {
    for (double plunge : {89.0, 45.0, 5.0, 0.0, -4.0}) {
      const Vec3 v = line_direction(71.0, plunge);
      const Vec3 back = unproject(net, project(net, v));
      EXPECT_NEAR(back.e, v.e, 1e-12);
      EXPECT_NEAR(back.n, v.n, 1e-12);
      EXPECT_NEAR(back.d, v.d, 1e-12);
    }
  }
}

// The cross product of the coordinates (east, north, down), normal to both.
TEST(Vectors, CrossProductOfTheCoordinates) {
  const Vec3 c = cross({1.0, 2.0, 3.0}, {-2.0, 0.5, 4.0});
  EXPECT_DOUBLE_EQ(c.e, 2.0 * 4.0 - 3.0 * 0.5);
  EXPECT_DOUBLE_EQ(c.n, 3.0 * -2.0 - 1.0 * 4.0);
  EXPECT_DOUBLE_EQ(c.d, 1.0 * 0.5 - 2.0 * -2.0);
  EXPECT_DOUBLE_EQ(dot(c, {1.0, 2.0, 3.0}), 0.0);
  EXPECT_DOUBLE_EQ(dot(c, {-2.0, 0.5, 4.0}), 0.0);
}

TEST(Projection, AxisPlaneInvertsPoleOfPlane) {
  const struct {
    double strike, dip;
  } cases[] = {{0.0, 10.0}, {45.0, 72.0}, {271.5, 33.3}, {359.0, 89.0}, {180.0, 45.0}};
  for (const auto& c : cases) {
    const StrikeDip sd = axis_plane(pole_of_plane(c.strike, c.dip));
    EXPECT_NEAR(sd.strike, c.strike, 1e-9);
    EXPECT_NEAR(sd.dip, c.dip, 1e-9);
  }
}

// The line of a rake in its plane against the closed forms of the pitch
// (Ragan 2009): plunge = asin(sin r sin d), trend = strike + atan2(sin r cos d,
// cos r), the rake r from the strike toward the dip; with cases worked by
// hand (down the dip, along and against the strike, in vertical and
// horizontal planes).
TEST(Attitude, RakeLineInItsPlane) {
  const struct {
    double strike, dip, rake, trend, plunge;
  } by_hand[] = {
      {0, 30, 90, 90, 30},  {120, 90, 30, 120, 30}, {120, 90, 150, 300, 30}, {200, 0, 45, 245, 0},
      {310, 50, 0, 310, 0}, {310, 50, 180, 130, 0}, {350, 60, 90, 80, 60},
  };
  for (const auto& c : by_hand) {
    const TrendPlunge tp = rake_line(c.strike, c.dip, c.rake);
    EXPECT_NEAR(tp.trend, c.trend, 1e-9) << c.strike << "/" << c.dip << " rake " << c.rake;
    EXPECT_NEAR(tp.plunge, c.plunge, 1e-9) << c.strike << "/" << c.dip << " rake " << c.rake;
  }
  for (double strike : {0.0, 37.0, 145.0, 300.0}) {
    for (double dip : {10.0, 45.0, 80.0}) {
      for (double rake : {15.0, 60.0, 100.0, 170.0}) {
        const double r = radians(rake);
        const double d = radians(dip);
        double trend = strike + degrees(std::atan2(std::sin(r) * std::cos(d), std::cos(r)));
        trend = std::fmod(trend + 360.0, 360.0);
        const double plunge = degrees(std::asin(std::sin(r) * std::sin(d)));
        const TrendPlunge tp = rake_line(strike, dip, rake);
        EXPECT_NEAR(tp.trend, trend, 1e-9) << strike << "/" << dip << " rake " << rake;
        EXPECT_NEAR(tp.plunge, plunge, 1e-9) << strike << "/" << dip << " rake " << rake;
      }
    }
  }
}

}  // namespace
}  // namespace kvx::orient
