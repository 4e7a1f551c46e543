// The mean plane where the eigen solver meets its special cases: a tensor
// that starts with some off-diagonal entries zero and others not, and a
// tensor with equal diagonal entries (the rotation angle of the solver is
// then 45 degrees exactly). Worked by hand: the mean axis of two axes less
// than 90 degrees apart is their bisector, and the tensor's eigenvalues are
// (1 + cos a) / 2 and (1 - cos a) / 2 for two unit axes a apart.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

// Planes striking north or south, two dipping 30 and two 60 degrees: poles
// in the east-west vertical plane, (-+sin dip, 0, cos dip) with north
// exactly 0, so only the east-down entry of the tensor is off the diagonal.
// The mean plane strikes as they do and dips 45.
TEST(StatisticsEdges, PolesInTheEastWestVerticalPlane) {
  for (const double strike : {0.0, 180.0}) {
    const double east = strike == 0.0 ? -1.0 : 1.0;
    auto pole = [&](double dip) {
      return Vec3{east * std::sin(radians(dip)), 0.0, std::cos(radians(dip))};
    };
    const AxialStatistics s =
        kvx_test::statistics_of({pole(30.0), pole(60.0), pole(30.0), pole(60.0)});
    const StrikeDip mean = axis_plane(s.mean_pole);
    EXPECT_NEAR(mean.strike, strike, 1e-9);
    EXPECT_NEAR(mean.dip, 45.0, 1e-9);
    const double c30 = std::cos(radians(30.0));
    EXPECT_NEAR(s.eigenvalues[0], (1.0 + c30) / 2.0, 1e-12);
    EXPECT_NEAR(s.eigenvalues[1], (1.0 - c30) / 2.0, 1e-12);
    EXPECT_NEAR(s.eigenvalues[2], 0.0, 1e-12);
    // The girdle is the east-west vertical plane: its axis points north.
    ASSERT_TRUE(s.girdle_defined);
    EXPECT_NEAR(std::fabs(s.girdle_axis.n), 1.0, 1e-12);
  }
}

// Identical poles whose tensor has equal diagonal entries: east and north
// alike (trend 45, 135), east, north and down alike, north and down alike.
// The mean pole is the pole itself.
TEST(StatisticsEdges, IdenticalPolesWithEqualDiagonalEntries) {
  const double all_alike = degrees(std::atan(1.0 / std::sqrt(2.0)));  // 35.26 degrees
  const struct {
    double trend, plunge;
  } cases[] = {{45.0, 0.0}, {45.0, all_alike}, {135.0, 20.0}, {0.0, 45.0}, {315.0, 60.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "trend " << c.trend << " plunge " << c.plunge);
    const Vec3 pole = line_direction(c.trend, c.plunge);
    const AxialStatistics s = kvx_test::statistics_of(std::vector<Vec3>(5, pole));
    EXPECT_NEAR(s.eigenvalues[0], 1.0, 1e-12);
    EXPECT_NEAR(s.eigenvalues[1], 0.0, 1e-12);
    // The axis, on the lower hemisphere (a horizontal one either way).
    EXPECT_NEAR(std::fabs(dot(s.mean_pole, pole)), 1.0, 1e-12);
    EXPECT_GE(s.mean_pole.d, 0.0);
  }
}

// Identical poles have no dispersion however their sums round (three poles
// of a plane dipping 18 degrees sum a hair short of 3): k is infinite, the
// cone 0, and the eigenvalues are 1, 0 and 0 exactly, none negative (the
// legend would show -0.000) and none a trace of rounding (the statistics
// file writes every digit: 1e-17 in place of 0).
TEST(StatisticsEdges, IdenticalPolesHaveNoDispersion) {
  for (const int n : {2, 3, 7}) {
    for (double strike = 0.0; strike < 360.0; strike += 10.0) {
      for (double dip = 1.0; dip < 90.0; dip += 3.0) {
        SCOPED_TRACE(testing::Message() << n << " poles of " << strike << "/" << dip);
        const AxialStatistics s = kvx_test::statistics_of(
            std::vector<Vec3>(static_cast<std::size_t>(n), pole_of_plane(strike, dip)));
        ASSERT_TRUE(s.fisher);
        ASSERT_TRUE(std::isinf(s.k));
        ASSERT_EQ(s.alpha95, 0.0);
        ASSERT_NEAR(s.eigenvalues[0], 1.0, 1e-12);
        for (const double v : {s.eigenvalues[1], s.eigenvalues[2]}) {
          ASSERT_EQ(v, 0.0);
          ASSERT_FALSE(std::signbit(v));
        }
      }
    }
  }
}

// n poles at plunge 80, their trends evenly spread: the horizontal parts
// cancel, so R = n sin 80, k = (n - 1) / (n - R) and (Fisher, 1953)
// cos alpha95 = 1 - (n - R) / R (20^(1 / (n - 1)) - 1). A cluster: S1 =
// sin^2 80, S2 = S3 = cos^2 80 / 2.
TEST(StatisticsEdges, EvenlySpreadPolesWorkedByHand) {
  for (const int n : {3, 5}) {
    std::vector<Vec3> poles;
    for (int k = 0; k < n; ++k) poles.push_back(line_direction(360.0 * k / n, 80.0));
    const AxialStatistics s = kvx_test::statistics_of(poles);
    const double count = n;
    const double r = count * std::sin(radians(80.0));
    ASSERT_EQ(s.shape, Shape::cluster) << n;
    ASSERT_TRUE(s.fisher) << n;
    EXPECT_NEAR(s.eigenvalues[0], std::pow(std::sin(radians(80.0)), 2), 1e-12) << n;
    EXPECT_NEAR(s.eigenvalues[2], std::pow(std::cos(radians(80.0)), 2) / 2.0, 1e-12) << n;
    EXPECT_NEAR(s.resultant, r, 1e-12) << n;
    EXPECT_NEAR(s.k, (count - 1.0) / (count - r), 1e-9) << n;
    const double cos_a = 1.0 - (count - r) / r * (std::pow(20.0, 1.0 / (count - 1.0)) - 1.0);
    EXPECT_NEAR(s.alpha95, degrees(std::acos(cos_a)), 1e-9) << n;
    EXPECT_NEAR(s.mean_pole.d, 1.0, 1e-12) << n;  // the mean plane is horizontal
  }
}

}  // namespace
}  // namespace kvx::orient
