#include "stereonet/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvx::stereonet {
namespace {

Summary of(const std::vector<Vec3>& poles) {
  OrientationStatistics s;
  for (const Vec3& p : poles) s.add(p);
  return s.summary();
}

TEST(Statistics, IdenticalPoles) {
  const Vec3 p = pole_of_plane(40.0, 70.0);
  const Summary s = of(std::vector<Vec3>(1000, p));
  EXPECT_EQ(s.count, 1000);
  EXPECT_NEAR(s.eigenvalues[0], 1.0, 1e-12);
  EXPECT_NEAR(s.eigenvalues[1], 0.0, 1e-12);
  EXPECT_NEAR(s.eigenvalues[2], 0.0, 1e-12);
  ASSERT_TRUE(s.fisher_defined);
  EXPECT_EQ(s.alpha95, 0.0);
  EXPECT_TRUE(std::isinf(s.fisher_k));
  const StrikeDip mean = plane_of_pole(s.mean_pole);
  EXPECT_NEAR(mean.strike, 40.0, 1e-6);
  EXPECT_NEAR(mean.dip, 70.0, 1e-6);
}

TEST(Statistics, ThreeOrthogonalAxesAreIsotropic) {
  const Summary s = of({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  for (double v : s.eigenvalues) EXPECT_NEAR(v, 1.0 / 3.0, 1e-12);
}

TEST(Statistics, TwoPolesWorkedByHand) {
  // Poles at plunge 90 +- 10 degrees in the north-south vertical plane:
  // unit vectors (0, +-sin 10, cos 10).
  const double s10 = std::sin(radians(10.0));
  const double c10 = std::cos(radians(10.0));
  const Summary s = of({{0, s10, c10}, {0, -s10, c10}});
  // Orientation tensor diag(0, sin^2 10, cos^2 10) over 2 poles, trace 1.
  EXPECT_NEAR(s.eigenvalues[0], c10 * c10, 1e-12);
  EXPECT_NEAR(s.eigenvalues[1], s10 * s10, 1e-12);
  EXPECT_NEAR(s.eigenvalues[2], 0.0, 1e-12);
  EXPECT_NEAR(s.mean_pole.d, 1.0, 1e-12);               // the horizontal plane
  EXPECT_NEAR(std::fabs(s.girdle_pole.e), 1.0, 1e-12);  // girdle: the N-S vertical plane
  // R = 2 cos 10; k = (n - 1) / (n - R); alpha95 from
  // cos a = 1 - (n - R) / R * (20^(1 / (n - 1)) - 1).
  const double r = 2.0 * c10;
  EXPECT_NEAR(s.resultant, r, 1e-12);
  EXPECT_NEAR(s.fisher_k, 1.0 / (2.0 - r), 1e-9);
  EXPECT_NEAR(s.alpha95, degrees(std::acos(1.0 - (2.0 - r) / r * 19.0)), 1e-9);
}

TEST(Statistics, OnePoleHasNoFisherStatistics) {
  const Summary s = of({pole_of_plane(10.0, 20.0)});
  EXPECT_FALSE(s.fisher_defined);
  EXPECT_NEAR(s.eigenvalues[0], 1.0, 1e-12);
}

TEST(Statistics, AxesNearTheHorizontalAverageAsAxes) {
  // Two poles of nearly vertical planes striking north, dipping east and
  // west: (-cos 2, 0, sin 2) and (cos 2, 0, sin 2). As axes both are near
  // east-west and the mean plane is vertical; as vectors they nearly cancel.
  const Summary s = of({pole_of_plane(0.0, 88.0), pole_of_plane(180.0, 88.0)});
  const StrikeDip mean = plane_of_pole(s.mean_pole);
  EXPECT_NEAR(mean.dip, 90.0, 1e-9);
  EXPECT_NEAR(std::fmod(mean.strike, 180.0), 0.0, 1e-6);
  const double c2 = std::cos(radians(2.0));
  EXPECT_NEAR(s.eigenvalues[0], c2 * c2, 1e-12);
  EXPECT_NEAR(s.resultant, 2.0 * std::sin(radians(2.0)), 1e-12);
}

TEST(Eigen, SymmetricMatrixWithKnownEigenvectors) {
  // A = Q diag(5, 2, -1) Q^T for a rotation Q.
  const double c = std::cos(0.3);
  const double sn = std::sin(0.3);
  const double q[3][3] = {{c, -sn, 0}, {sn * 0.6, c * 0.6, -0.8}, {sn * 0.8, c * 0.8, 0.6}};
  const double d[3] = {5, 2, -1};
  std::array<std::array<double, 3>, 3> a{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) a[i][j] += q[i][k] * d[k] * q[j][k];
    }
  }
  const Eigen3 e = symmetric_eigen(a);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(e.values[k], d[k], 1e-12);
    const Vec3 col{q[0][k], q[1][k], q[2][k]};
    EXPECT_NEAR(std::fabs(dot(e.vectors[k], col)), 1.0, 1e-12);
  }
}

}  // namespace
}  // namespace kvx::stereonet
