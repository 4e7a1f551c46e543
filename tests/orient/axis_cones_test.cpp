#include "orient/axis_cones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/axial_statistics.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

using kvx_test::axial_angle;
using kvx_test::fisher_poles;

// The direction at tangent offsets (x, y) radians from the axis along the
// unit tangents u and v: the exponential map.
Vec3 offset(const Vec3& axis, const Vec3& u, const Vec3& v, double x, double y) {
  const double r = std::hypot(x, y);
  if (r == 0.0) return axis;
  const double c = std::cos(r);
  const double s = std::sin(r) / r;
  return normalized({c * axis.e + s * (x * u.e + y * v.e), c * axis.n + s * (x * u.n + y * v.n),
                     c * axis.d + s * (x * u.d + y * v.d)});
}

// A frame about an axis: two unit tangents.
struct Frame {
  Vec3 axis, u, v;
};
Frame frame_of(const Vec3& axis) {
  const Vec3 ref = std::fabs(axis.d) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  const Vec3 u = normalized(cross(axis, ref));
  return {axis, u, cross(axis, u)};
}

// n axes whose tangent offsets from the axis are normal with standard
// deviations a along f.u and b along f.v (degrees): an elongated cluster.
std::vector<Vec3> elongated(std::size_t n, const Frame& f, double a, double b,
                            std::mt19937_64& rng) {
  std::normal_distribution<double> along(0.0, radians(a));
  std::normal_distribution<double> across(0.0, radians(b));
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kvx_test::lower_axis(offset(f.axis, f.u, f.v, along(rng), across(rng))));
  }
  return out;
}

// n poles spread evenly along an arc of the great circle normal to the
// axis (half-width `half` degrees about f.u), each off it by a normal
// deviate of `thick` degrees.
std::vector<Vec3> arc(std::size_t n, const Frame& f, double half, double thick,
                      std::mt19937_64& rng) {
  std::uniform_real_distribution<double> phi(-radians(half), radians(half));
  std::normal_distribution<double> off(0.0, radians(thick));
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < n; ++i) {
    const double p = phi(rng);
    const Vec3 in{std::cos(p) * f.u.e + std::sin(p) * f.v.e,
                  std::cos(p) * f.u.n + std::sin(p) * f.v.n,
                  std::cos(p) * f.u.d + std::sin(p) * f.v.d};
    const Vec3 w = cross(f.u, f.v);  // the girdle's axis
    const double o = off(rng);
    out.push_back(kvx_test::lower_axis(
        normalized({std::cos(o) * in.e + std::sin(o) * w.e, std::cos(o) * in.n + std::sin(o) * w.n,
                    std::cos(o) * in.d + std::sin(o) * w.d})));
  }
  return out;
}

// True when the region holds the axis: its tangent offset from the centre
// (the arc's length along its direction) within the ellipse.
bool holds(const Cone95& c, const Vec3& truth) {
  const Vec3 t = dot(truth, c.axis) < 0.0 ? -truth : truth;
  const double angle = std::acos(std::min(1.0, dot(t, c.axis)));
  if (angle == 0.0) return true;
  const Vec3 u = normalized({t.e - dot(t, c.axis) * c.axis.e, t.n - dot(t, c.axis) * c.axis.n,
                             t.d - dot(t, c.axis) * c.axis.d});
  const double x = degrees(angle) * dot(u, c.major_axis) / c.semi_major;
  const double y = degrees(angle) * dot(u, c.minor_axis) / c.semi_minor;
  return x * x + y * y <= 1.0;
}

// The eigenvector cones of 30 axes fixed by formula (trend 120 + 18 sin 1.7i
// + 3 cos 0.9i, plunge 40 + 6 cos 1.3i, i = 0..29), worked by hand from the
// steps of Fisher, Lewis & Embleton (1987, 3.2) in a separate program
// (numpy: the tensor's eigenvectors, the means of u_a u_b u_c^2, G, its
// inverse and its eigenvectors), with q = 30 (20^(1/14) - 1) = 7.15797.
TEST(AxisCones, EigenvectorConesWorkedByHand) {
  std::vector<Vec3> poles;
  for (int i = 0; i < 30; ++i) {
    poles.push_back(line_direction(120.0 + 18.0 * std::sin(1.7 * i) + 3.0 * std::cos(0.9 * i),
                                   40.0 + 6.0 * std::cos(1.3 * i)));
  }
  EXPECT_NEAR(cone_quantile(30.0), 7.157969053366628, 1e-12);
  AxialMoments m;
  for (const Vec3& p : poles) m.add(p);
  const Eigen3 axes = principal_axes(m);
  EXPECT_NEAR(axes.values[0], 0.96556689, 1e-8);
  EXPECT_NEAR(axes.values[1], 0.02888356, 1e-8);
  EXPECT_NEAR(axes.values[2], 0.00554955, 1e-8);
  const Cone95 mean = eigenvector_cone(m, axes, 0);
  ASSERT_EQ(mean.method, ConeMethod::eigenvector);
  EXPECT_NEAR(mean.semi_major, 4.9459062111563314, 1e-6);
  EXPECT_NEAR(mean.semi_minor, 2.133234711456897, 1e-6);
  TrendPlunge tp = trend_plunge(mean.major_axis);
  EXPECT_NEAR(tp.trend, 210.54682209220036, 1e-5);
  EXPECT_NEAR(tp.plunge, 0.6108351232354282, 1e-5);
  const Cone95 girdle = eigenvector_cone(m, axes, 2);
  EXPECT_NEAR(girdle.semi_major, 14.849190186877593, 1e-6);
  EXPECT_NEAR(girdle.semi_minor, 2.1171822554439372, 1e-6);
  tp = trend_plunge(girdle.major_axis);
  EXPECT_NEAR(tp.trend, 31.157508877060625, 1e-5);
  EXPECT_NEAR(tp.plunge, 0.2611273620702647, 1e-5);
}

// The regions hold the true axis 95 +- 2% of the time, for elongated
// clusters (the report's 16 x 4 degrees: a circle covered 90.9%), small
// samples and girdles, by either method. 1,000 samples each (a standard
// error of 0.7%).
TEST(AxisCones, RegionsHoldTheTrueAxis95PercentOfTheTime) {
  struct Case {
    const char* what;
    std::size_t n;
    double a, b;  // elongated cluster: tangent deviations; b < 0: an arc of half-width a
    ConeMethod method;
  };
  const Case cases[] = {
      {"elongated 30", 30, 16.0, 4.0, ConeMethod::eigenvector},
      {"elongated 100", 100, 16.0, 4.0, ConeMethod::eigenvector},
      {"round 40", 40, 8.0, 8.0, ConeMethod::eigenvector},
      {"elongated 10", 10, 16.0, 4.0, ConeMethod::bootstrap},
      {"small 5", 5, 6.0, 6.0, ConeMethod::bootstrap},
      {"small 4", 4, 10.0, 3.0, ConeMethod::bootstrap},
      {"girdle 20", 20, 90.0, -5.0, ConeMethod::bootstrap},
      {"partial girdle 30", 30, 60.0, -3.0, ConeMethod::bootstrap},
      {"girdle 80", 80, 90.0, -5.0, ConeMethod::eigenvector},
  };
  const Frame f = frame_of(line_direction(75.0, 25.0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937_64 rng(c.n * 131 + static_cast<unsigned>(c.a));
    const bool girdle = c.b < 0.0;
    const Vec3 truth = girdle ? cross(f.u, f.v) : f.axis;
    int held = 0;
    constexpr int kTrials = 1000;
    for (int t = 0; t < kTrials; ++t) {
      const std::vector<Vec3> poles =
          girdle ? arc(c.n, f, c.a, -c.b, rng) : elongated(c.n, f, c.a, c.b, rng);
      const AxialStatistics s = kvx_test::statistics_of(poles);
      const Cone95& cone = girdle ? s.girdle_cone : s.mean_cone;
      ASSERT_EQ(cone.method, c.method);
      held += holds(cone, truth);
    }
    EXPECT_NEAR(held / static_cast<double>(kTrials), 0.95, 0.02);
  }
}

TEST(AxisCones, BootstrapRepeatsWhateverTheOrder) {
  std::mt19937_64 rng(3);
  std::vector<Vec3> poles = fisher_poles(12, line_direction(10.0, 60.0), 30.0, rng);
  const AxialStatistics a = kvx_test::statistics_of(poles);
  std::reverse(poles.begin(), poles.end());
  const AxialStatistics b = kvx_test::statistics_of(poles);
  ASSERT_EQ(a.mean_cone.method, ConeMethod::bootstrap);
  EXPECT_EQ(a.mean_cone.resamples, kDefaultResamples);
  EXPECT_NEAR(a.mean_cone.semi_major, b.mean_cone.semi_major, 1e-9);
  EXPECT_NEAR(a.mean_cone.semi_minor, b.mean_cone.semi_minor, 1e-9);
  // --bootstrap N: N resamples whatever the size.
  const AxialStatistics c = kvx_test::statistics_of(poles, {}, ConeSettings{200});
  EXPECT_EQ(c.mean_cone.resamples, 200);
  EXPECT_EQ(kvx_test::statistics_of(fisher_poles(300, line_direction(10.0, 60.0), 30.0, rng), {},
                                    ConeSettings{200})
                .mean_cone.method,
            ConeMethod::bootstrap);
}

// The shape test: a population on the border of cluster and girdle (poles
// spread evenly over 108 degrees of the girdle, where P = G) is called a
// girdle at most 5% of the time at every size; tight and elongated clusters
// almost never, however few (the report: two poles of k = 100 were a girdle
// 81% of the time, three 27%); a full girdle of 50 poles nearly always.
TEST(ShapeTest, StatedErrorRateAtEverySize) {
  const Frame f = frame_of(line_direction(200.0, 30.0));
  for (const std::size_t n : {3u, 5u, 10u, 30u, 100u, 400u}) {
    std::mt19937_64 rng(n);
    int girdles = 0;
    constexpr int kTrials = 1500;
    for (int t = 0; t < kTrials; ++t) {
      AxialMoments m;
      for (const Vec3& p : arc(n, f, 54.3, 2.0, rng)) m.add(p);
      girdles += shape_test(m, principal_axes(m)).call == ShapeCall::girdle;
    }
    EXPECT_LE(girdles / static_cast<double>(kTrials), 0.05 + 0.015) << n;
  }
  struct Clusters {
    std::size_t n;
    double k;  // Fisher; 0: elongated 16 x 4 degrees
  };
  for (const Clusters c : {Clusters{2, 100.0}, Clusters{3, 100.0}, Clusters{4, 30.0},
                           Clusters{30, 0.0}, Clusters{10, 0.0}}) {
    std::mt19937_64 rng(40 + c.n);
    int girdles = 0;
    int fisher = 0;
    for (int t = 0; t < 400; ++t) {
      const std::vector<Vec3> poles =
          c.k > 0.0 ? fisher_poles(c.n, f.axis, c.k, rng) : elongated(c.n, f, 16.0, 4.0, rng);
      const AxialStatistics s = kvx_test::statistics_of(poles);
      girdles += s.shape == Shape::girdle;
      // Every group has k and alpha95; the region of the mean, but for the
      // few that Bingham's test cannot tell from uniform (two poles over 18
      // degrees apart).
      fisher += s.fisher && s.mean_cone.defined() == (s.shape != Shape::uniform);
    }
    EXPECT_LE(girdles, 4) << c.n << " k " << c.k;
    EXPECT_EQ(fisher, 400) << c.n << " k " << c.k;
  }
  std::mt19937_64 rng(9);
  int girdles = 0;
  for (int t = 0; t < 200; ++t) {
    girdles += kvx_test::statistics_of(arc(50, f, 90.0, 5.0, rng)).shape == Shape::girdle;
  }
  EXPECT_GE(girdles, 190);
}

// The report's two planes 14 degrees apart (dip direction 45, dip 30 and 60,
// 40): a cluster, too few to tell, with k and alpha95 and Fisher's circle; and
// with every sample given its cone, Fisher's alpha95 of two and three poles
// of k = 100 covers the true axis 95% of the time (it was 65% and 87%).
TEST(ShapeTest, TwoPolesAreAClusterWithTheirCone) {
  const AxialStatistics s =
      kvx_test::statistics_of({pole_of_plane(315.0, 30.0), pole_of_plane(330.0, 40.0)});
  EXPECT_EQ(s.shape, Shape::cluster);
  EXPECT_EQ(s.shape_test.call, ShapeCall::too_few);
  ASSERT_TRUE(s.fisher);
  EXPECT_EQ(s.mean_cone.method, ConeMethod::fisher);
  EXPECT_EQ(s.mean_cone.semi_major, s.alpha95);
  EXPECT_FALSE(s.girdle_cone.defined());
  const Vec3 axis = line_direction(300.0, 50.0);
  for (const std::size_t n : {2u, 3u}) {
    std::mt19937_64 rng(77 + n);
    int held = 0;
    for (int t = 0; t < 2000; ++t) {
      const AxialStatistics r = kvx_test::statistics_of(fisher_poles(n, axis, 100.0, rng));
      ASSERT_TRUE(r.fisher);
      held += axial_angle(r.mean_pole, axis) <= r.alpha95;
    }
    EXPECT_NEAR(held / 2000.0, 0.95, 0.015) << n;
  }
}

TEST(ShapeTest, StudentPoints) {
  // Published one-sided 5% points of t.
  EXPECT_NEAR(student_t95(1.0), 6.3138, 1e-4);
  EXPECT_NEAR(student_t95(9.0), 1.8331, 1e-4);
  EXPECT_NEAR(student_t95(40.0), 1.6839, 2e-4);
  EXPECT_NEAR(student_t95(120.0), 1.6577, 2e-4);
  EXPECT_NEAR(student_t95(1e9), 1.6449, 1e-4);
}

}  // namespace
}  // namespace kvx::orient
