#include "orient/axial_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

using kvx_test::axial_angle;
using kvx_test::fisher_poles;
using kvx_test::girdle_poles;
using kvx_test::uniform_axes;

// Poles of planes as korvanplot reads them: binary32 strike and dip.
std::vector<Vec3> poles_of(const std::vector<std::pair<float, float>>& planes) {
  std::vector<Vec3> out;
  for (const auto& [strike, dip] : planes) out.push_back(pole_of_plane(strike, dip));
  return out;
}

// The difference of two directions in degrees, modulo 360.
double turn(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kAny = -1.0;
const double kC1 = std::cos(radians(1.0));
const double kC05 = std::cos(radians(0.5));
// The four steep planes, turned to one side: 1 and 0.5 degrees either side
// of the horizontal north axis, so R = 2 cos 1 + 2 cos 0.5 (Fisher 1953).
const double kSteepR = 2.0 * kC1 + 2.0 * kC05;

struct DegenerateCase {
  const char* name;
  std::vector<std::pair<float, float>> planes;
  double strike, dip;    // mean plane
  double trend, plunge;  // mean pole
  Shape shape;
  double k, alpha95;  // kNone: no Fisher statistics; k kAny: given, not checked
  bool girdle;        // girdle axis given
};

TEST(AxialStatistics, DegenerateAndHandWorkedGroups) {
  const DegenerateCase cases[] = {
      // The same vertical plane within a degree, dipping north and south.
      {"four steep planes",
       {{90.0f, 89.0f}, {270.0f, 89.0f}, {90.0f, 89.5f}, {270.0f, 89.5f}},
       90.0,
       90.0,
       0.0,
       0.0,
       Shape::cluster,
       3.0 / (4.0 - kSteepR),
       degrees(std::acos(1.0 - (4.0 - kSteepR) / kSteepR * (std::cbrt(20.0) - 1.0))),
       true},
      {"one plane", {{40.0f, 70.0f}}, 40.0, 70.0, 310.0, 20.0, Shape::cluster, kNone, kNone, false},
      {"three identical planes",
       {{40.0f, 70.0f}, {40.0f, 70.0f}, {40.0f, 70.0f}},
       40.0,
       70.0,
       310.0,
       20.0,
       Shape::cluster,
       kInf,
       0.0,
       false},
      {"three horizontal planes",
       {{0.0f, 0.0f}, {123.4f, 0.0f}, {318.0f, 0.0f}},
       0.0,
       0.0,
       0.0,
       90.0,
       Shape::cluster,
       kInf,
       0.0,
       false},
      // Three planes a rounding step apart: a cluster with no girdle.
      {"planes a rounding step apart",
       {{40.0f, 70.0f}, {40.0f, 70.1f}, {40.1f, 70.0f}},
       40.033,
       70.033,
       310.033,
       19.967,
       Shape::cluster,
       kAny,
       kNone,
       false},
  };
  for (const DegenerateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AxialStatistics s = kvx_test::statistics_of(poles_of(c.planes));
    EXPECT_EQ(s.count, static_cast<std::int64_t>(c.planes.size()));
    const StrikeDip plane = axis_plane(s.mean_pole);
    const TrendPlunge pole = axis_trend_plunge(s.mean_pole);
    EXPECT_LT(turn(plane.strike, c.strike), 0.01);
    EXPECT_NEAR(plane.dip, c.dip, 0.01);
    if (c.plunge < 90.0) {
      EXPECT_LT(turn(pole.trend, c.trend), 0.01);
    }
    EXPECT_NEAR(pole.plunge, c.plunge, 0.01);
    EXPECT_EQ(s.shape, c.shape);
    if (std::isnan(c.k)) {
      EXPECT_FALSE(s.fisher);
      EXPECT_NE(s.fisher_note, FisherNote::none);
    } else {
      ASSERT_TRUE(s.fisher);
      if (std::isinf(c.k)) {
        EXPECT_TRUE(std::isinf(s.k));
        EXPECT_EQ(s.fisher_note, FisherNote::identical);
      } else if (c.k != kAny) {
        EXPECT_NEAR(s.k / c.k, 1.0, 1e-6);
      }
      if (c.k != kAny) {
        EXPECT_NEAR(s.alpha95, c.alpha95, 1e-6);
      }
    }
    EXPECT_EQ(s.girdle_defined, c.girdle);
    if (!c.girdle) {
      EXPECT_NE(s.girdle_note, GirdleNote::none);
    }
  }
}

TEST(AxialStatistics, FourSteepPlanesByHand) {
  const AxialStatistics s = kvx_test::statistics_of(
      poles_of({{90.0f, 89.0f}, {270.0f, 89.0f}, {90.0f, 89.5f}, {270.0f, 89.5f}}));
  // Orientation tensor diag(0, 2 cos^2 1 + 2 cos^2 0.5, 2 sin^2 1 + 2 sin^2 0.5) / 4.
  const double s1 = (2.0 * kC1 * kC1 + 2.0 * kC05 * kC05) / 4.0;
  EXPECT_NEAR(s.eigenvalues[0], s1, 1e-12);
  EXPECT_NEAR(s.eigenvalues[1], 1.0 - s1, 1e-12);
  EXPECT_NEAR(s.eigenvalues[2], 0.0, 1e-12);
  EXPECT_NEAR(s.resultant, kSteepR, 1e-12);
  // k about 7,900 and alpha95 about 1.0 degree: the spread of +-1 degree.
  EXPECT_NEAR(s.k, 7879.0, 1.0);
  EXPECT_NEAR(s.alpha95, 1.03, 0.01);
  // The girdle axis: the east-west horizontal (the poles lie in the
  // north-south vertical plane); S3 = 0 is floored at the rounding's spread.
  const TrendPlunge g = axis_trend_plunge(s.girdle_axis);
  EXPECT_NEAR(g.trend, 270.0, 1e-9);
  EXPECT_NEAR(g.plunge, 0.0, 1e-9);
  const double floor = kPoleRounding * kPoleRounding;
  EXPECT_NEAR(s.woodcock.K, std::log(s1 / (1.0 - s1)) / std::log((1.0 - s1) / floor), 1e-9);
  EXPECT_GT(s.woodcock.K, 1.0);
}

TEST(AxialStatistics, FormulasAgainstPublishedAndHandValues) {
  // Woodcock (1977): a perfect point and a uniform spread.
  const Woodcock point = woodcock({1.0, 0.0, 0.0});
  EXPECT_TRUE(std::isinf(point.C));
  EXPECT_TRUE(std::isinf(point.K));
  const Woodcock even = woodcock({1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0});
  EXPECT_EQ(even.C, 0.0);
  EXPECT_TRUE(std::isnan(even.K));
  EXPECT_NEAR(woodcock({0.6, 0.3, 0.1}).K, std::log(2.0) / std::log(3.0), 1e-15);
  EXPECT_NEAR(woodcock({0.6, 0.3, 0.1}).C, std::log(6.0), 1e-15);
  // Fisher (1953) with n = 10, R = 9: k = 9, and alpha95 from
  // cos a = 1 - 1/9 (20^(1/9) - 1).
  EXPECT_DOUBLE_EQ(fisher_k(10.0, 9.0), 9.0);
  EXPECT_NEAR(fisher_alpha(10.0, 9.0),
              degrees(std::acos(1.0 - (std::pow(20.0, 1.0 / 9.0) - 1.0) / 9.0)), 1e-12);
  EXPECT_NEAR(fisher_alpha(10.0, 9.0), 17.04, 0.01);
  // Bingham: 15 n / 2 (sum S^2 - 1/3): 0 for an even spread, 5 n for a point.
  EXPECT_NEAR(bingham_statistic(7.0, {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}), 0.0, 1e-12);
  EXPECT_NEAR(bingham_statistic(7.0, {1.0, 0.0, 0.0}), 35.0, 1e-12);
  // Two axes: B = 2.5 (1 + 3 c^2) with c = |cos| uniform on [0, 1], so the
  // 5% point is at c = 0.95.
  EXPECT_NEAR(bingham_critical(2.0), 2.5 * (1.0 + 3.0 * 0.95 * 0.95), 0.01);
  EXPECT_NEAR(bingham_critical(1e9), 11.0705, 1e-6);  // chi-square, 5 degrees, 95%
}

// A weighted group's effective count is fractional: its critical value
// moves continuously from one size to the next, so a group a hair below 5
// effective poles is judged as 5 poles are, and one halfway between two
// sizes lies between their values. (At 10 the table's 10.67 meets the
// large-sample 11.0705 - 4 / 10 = 10.6705: within 0.001.)
TEST(AxialStatistics, CriticalValueContinuousBetweenSizes) {
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const double at = bingham_critical(n);
    EXPECT_NEAR(bingham_critical(n - 1e-9), at, 1e-3);
    EXPECT_NEAR(bingham_critical(n + 1e-9), at, 1e-3);
    const double below = bingham_critical(n - 1);
    const double half = bingham_critical(n - 0.5);
    EXPECT_GE(half, std::min(below, at) - 1e-12);
    EXPECT_LE(half, std::max(below, at) + 1e-12);
  }
}

TEST(AxialStatistics, AxesConventionsOfTheMeanPlane) {
  struct Case {
    Vec3 axis;
    double trend, plunge, strike, dip;
  };
  const Case cases[] = {
      {{0, 0, 1}, 0.0, 90.0, 0.0, 0.0},
      {{1e-17, -1e-17, -1}, 0.0, 90.0, 0.0, 0.0},
      {{0, 1, 0}, 0.0, 0.0, 90.0, 90.0},
      {{0, -1, 1e-17}, 0.0, 0.0, 90.0, 90.0},
      {{1, 0, 0}, 270.0, 0.0, 0.0, 90.0},
      {{-1, -1e-17, 0}, 270.0, 0.0, 0.0, 90.0},
      {{-std::sqrt(0.5), -std::sqrt(0.5), 0}, 45.0, 0.0, 135.0, 90.0},
      {line_direction(200.0, 30.0), 200.0, 30.0, 290.0, 60.0},
      {-line_direction(200.0, 30.0), 200.0, 30.0, 290.0, 60.0},
  };
  for (const Case& c : cases) {
    const TrendPlunge tp = axis_trend_plunge(c.axis);
    const StrikeDip sd = axis_plane(c.axis);
    EXPECT_NEAR(tp.trend, c.trend, 1e-9);
    EXPECT_NEAR(tp.plunge, c.plunge, 1e-9);
    EXPECT_NEAR(sd.strike, c.strike, 1e-9);
    EXPECT_NEAR(sd.dip, c.dip, 1e-9);
  }
}

// For Fisher samples of k = 20 and 30 poles the true axis lies inside
// alpha95 of the axial mean in 95% of samples. The axis is near the
// horizontal, so the lower-hemisphere poles fall on both sides of the net.
TEST(AxialStatistics, Alpha95CoversTheTrueAxis) {
  std::mt19937_64 rng(95);
  const Vec3 axis = line_direction(30.0, 5.0);
  int inside = 0;
  constexpr int kTrials = 2000;
  for (int t = 0; t < kTrials; ++t) {
    const AxialStatistics s = kvx_test::statistics_of(fisher_poles(30, axis, 20.0, rng));
    ASSERT_EQ(s.shape, Shape::cluster);
    ASSERT_TRUE(s.fisher);
    if (axial_angle(s.mean_pole, axis) <= s.alpha95) ++inside;
  }
  EXPECT_NEAR(static_cast<double>(inside) / kTrials, 0.95, 0.02);
}

TEST(AxialStatistics, ClusterGirdleAndUniformShapes) {
  std::mt19937_64 rng(7);
  {
    const Vec3 axis = line_direction(120.0, 10.0);
    const AxialStatistics s = kvx_test::statistics_of(fisher_poles(600, axis, 50.0, rng));
    EXPECT_EQ(s.shape, Shape::cluster);
    // The mean's error has a root mean square of sqrt(2 / (k n)): 0.33 degrees.
    EXPECT_LT(axial_angle(s.mean_pole, axis), 1.0);
    // (n - 1) / (n - R) has a relative standard error of about 1 / sqrt(n - 1).
    EXPECT_NEAR(s.k / 50.0, 1.0, 3.0 / std::sqrt(599.0));
  }
  {
    const Vec3 axis = line_direction(250.0, 35.0);
    const AxialStatistics s = kvx_test::statistics_of(girdle_poles(300, axis, 4.0, rng));
    EXPECT_EQ(s.shape, Shape::girdle);
    EXPECT_EQ(s.shape_test.call, ShapeCall::girdle);
    // k and alpha95 whatever the shape: a girdle's k is small (axes turned
    // to one side of the principal axis have a mean resultant of about 0.64).
    EXPECT_TRUE(s.fisher);
    EXPECT_LT(s.k, 3.5);
    EXPECT_LT(s.woodcock.K, 1.0);
    ASSERT_TRUE(s.girdle_defined);
    EXPECT_LT(axial_angle(s.girdle_axis, axis), 1.0);
  }
  // Uniform axes: k and alpha95 (k near 2: turned to one side, axes have
  // a mean resultant of about 1/2) but no region of the mean and no
  // girdle, whatever their number (the fixed 3 sigma and a cone of 1.4
  // degrees at 10,000 were the faults).
  for (std::size_t n : {30u, 10000u}) {
    const AxialStatistics s = kvx_test::statistics_of(uniform_axes(n, rng));
    EXPECT_EQ(s.shape, Shape::uniform);
    EXPECT_TRUE(s.fisher);
    EXPECT_LT(s.k, 2.5);
    EXPECT_FALSE(s.mean_cone.defined());
    EXPECT_FALSE(s.girdle_defined);
    EXPECT_EQ(s.girdle_note, GirdleNote::uniform);
  }
}

// The uniform call is a 5% test at every size: among samples of uniform
// axes 95% are called uniform (independent of the simulation that set the
// critical values: another generator, another seed). Every size of the
// table of small samples, and larger ones.
TEST(AxialStatistics, UniformCallHoldsItsLevel) {
  std::mt19937_64 rng(2024);
  for (std::size_t n : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 15u, 60u, 400u}) {
    int uniform = 0;
    constexpr int kTrials = 4000;
    for (int t = 0; t < kTrials; ++t) {
      if (kvx_test::statistics_of(uniform_axes(n, rng)).shape == Shape::uniform) ++uniform;
    }
    EXPECT_NEAR(static_cast<double>(uniform) / kTrials, 0.95, 0.012) << n << " axes";
  }
}

TEST(AxialStatistics, WeightsOfOneAndEqualWeightsChangeNothing) {
  std::mt19937_64 rng(11);
  const std::vector<Vec3> poles = fisher_poles(200, line_direction(300.0, 40.0), 15.0, rng);
  const AxialStatistics plain = kvx_test::statistics_of(poles);
  const AxialStatistics ones =
      kvx_test::statistics_of(poles, std::vector<double>(poles.size(), 1.0));
  EXPECT_FALSE(ones.weighted);
  EXPECT_EQ(ones.k, plain.k);
  EXPECT_EQ(ones.alpha95, plain.alpha95);
  EXPECT_EQ(ones.effective_count, 200.0);
  const AxialStatistics equal =
      kvx_test::statistics_of(poles, std::vector<double>(poles.size(), 2.5));
  EXPECT_TRUE(equal.weighted);
  EXPECT_NEAR(equal.effective_count, 200.0, 1e-9);
  EXPECT_NEAR(equal.k / plain.k, 1.0, 1e-12);
  EXPECT_NEAR(equal.alpha95, plain.alpha95, 1e-10);
  EXPECT_LT(axial_angle(equal.mean_pole, plain.mean_pole), 1e-10);
  // Half the poles weighing nothing: the statistics of the other half.
  std::vector<double> halves(poles.size(), 0.0);
  std::vector<Vec3> half;
  for (std::size_t i = 0; i < poles.size(); i += 2) {
    halves[i] = 1.0;
    half.push_back(poles[i]);
  }
  const AxialStatistics weighted_half = kvx_test::statistics_of(poles, halves);
  const AxialStatistics exact_half = kvx_test::statistics_of(half);
  EXPECT_NEAR(weighted_half.effective_count, 100.0, 1e-9);
  EXPECT_NEAR(weighted_half.k / exact_half.k, 1.0, 1e-12);
  EXPECT_NEAR(weighted_half.alpha95, exact_half.alpha95, 1e-10);
}

// Past its capacity the accumulator keeps cells, not poles: its moments
// stay exact, its turned resultant (and so k) nearly so.
TEST(AxialStatistics, AccumulatorBeyondItsCapacity) {
  std::mt19937_64 rng(3);
  std::vector<Vec3> poles = fisher_poles(40000, line_direction(75.0, 12.0), 10.0, rng);
  const std::vector<Vec3> more = uniform_axes(20000, rng);
  std::vector<Vec3> cluster = poles;
  AxialAccumulator cluster_only;
  for (const Vec3& p : cluster) cluster_only.add(p);
  ASSERT_FALSE(cluster_only.exact());
  const AxialStatistics streamed = cluster_only.statistics();
  EXPECT_FALSE(streamed.exact);
  const AxialStatistics exact = kvx_test::statistics_of(cluster);
  EXPECT_EQ(streamed.count, 40000);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(streamed.eigenvalues[i], exact.eigenvalues[i], 1e-12);
  EXPECT_LT(axial_angle(streamed.mean_pole, exact.mean_pole), 1e-3);
  EXPECT_NEAR(streamed.k / exact.k, 1.0, 1e-3);
  EXPECT_NEAR(streamed.alpha95, exact.alpha95, 1e-4);

  // With a uniform scatter many cells are cut by the plane normal to the
  // mean: still within 0.5% of k.
  poles.insert(poles.end(), more.begin(), more.end());
  AxialAccumulator mixed;
  for (const Vec3& p : poles) mixed.add(p);
  const AxialStatistics a = mixed.statistics();
  const AxialStatistics b = kvx_test::statistics_of(poles);
  EXPECT_EQ(a.shape, b.shape);
  EXPECT_LT(axial_angle(a.mean_pole, b.mean_pole), 0.01);
  EXPECT_NEAR(a.k / b.k, 1.0, 5e-3);
}

// The eigen solver behind every orientation tensor: a matrix built from
// known eigenvectors and eigenvalues gives them back.
TEST(AxialStatistics, EigenOfASymmetricMatrixWithKnownEigenvectors) {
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
  // Three orthogonal axes: the isotropic tensor, a third each, and uniform.
  const AxialStatistics even = kvx_test::statistics_of({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  for (double v : even.eigenvalues) EXPECT_NEAR(v, 1.0 / 3.0, 1e-12);
  EXPECT_EQ(even.shape, Shape::uniform);
}

TEST(AxialStatistics, RunGroupsAllThenFiles) {
  RunStatistics run({"north.txt", "south.txt", "empty.txt"});
  run.add(0, pole_of_plane(10.0, 80.0));
  run.add(0, pole_of_plane(12.0, 81.0));
  run.add(1, pole_of_plane(200.0, 30.0));
  run.skip(1, 2);
  run.skip(2);
  const std::vector<Group> groups = run.groups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].name, "all");
  EXPECT_EQ(groups[0].kind, GroupKind::all);
  EXPECT_EQ(groups[0].statistics.count, 3);
  EXPECT_EQ(groups[0].statistics.skipped, 3);
  EXPECT_EQ(groups[1].name, "north.txt");
  EXPECT_EQ(groups[1].kind, GroupKind::file);
  EXPECT_EQ(groups[1].statistics.count, 2);
  EXPECT_EQ(groups[2].statistics.count, 1);
  EXPECT_EQ(groups[2].statistics.skipped, 2);
  EXPECT_EQ(groups[3].statistics.count, 0);
  EXPECT_EQ(groups[3].statistics.fisher_note, FisherNote::no_axes);
  EXPECT_EQ(run.file(0).count(), 2);
  EXPECT_EQ(run.file(1).count(), 1);
  EXPECT_THROW((void)run.file(3), std::out_of_range);
  EXPECT_THROW(run.add(3, pole_of_plane(0.0, 10.0)), std::out_of_range);

  // A lone file's group is the whole run's, its poles all the poles.
  RunStatistics lone({"only.txt"});
  lone.add(0, pole_of_plane(10.0, 80.0), 2.0);
  lone.add(0, pole_of_plane(40.0, 60.0));
  lone.skip(0);
  const std::vector<Group> two = lone.groups();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].name, "only.txt");
  EXPECT_EQ(two[1].kind, GroupKind::file);
  EXPECT_EQ(two[1].statistics.count, 2);
  EXPECT_EQ(two[1].statistics.skipped, 1);
  EXPECT_EQ(two[1].statistics.mean_pole.e, two[0].statistics.mean_pole.e);
  EXPECT_EQ(two[1].statistics.eigenvalues, two[0].statistics.eigenvalues);
  EXPECT_EQ(lone.file(0).count(), 2);
  EXPECT_THROW(lone.add(1, pole_of_plane(0.0, 10.0)), std::out_of_range);
}

// Lines (lineations, fold axes) gathered apart: every group of kind lines,
// so that each reason speaks of lines where the poles' speaks of poles
// (plot/text's words: wording_test.cpp).
TEST(AxialStatistics, LineGroupsAreOfLines) {
  const Vec3 axis = line_direction(30.0, 40.0);
  const struct {
    std::vector<Vec3> axes;
    FisherNote note;
  } cases[] = {
      {{}, FisherNote::no_axes},
      {{axis}, FisherNote::single_axis},
      {{axis, axis, axis}, FisherNote::identical},
  };
  for (const auto& c : cases) {
    RunStatistics poles({"a.csv"});
    RunStatistics lines({"a.csv"}, AxisKind::lines);
    for (const Vec3& v : c.axes) {
      poles.add(0, v);
      lines.add(0, v);
    }
    const std::vector<Group> p = poles.groups();
    const std::vector<Group> l = lines.groups();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(p[0].statistics.fisher_note, c.note);
    EXPECT_EQ(p[0].statistics.kind, AxisKind::poles);
    for (const Group& g : l) {
      EXPECT_EQ(g.kind, GroupKind::lines) << g.name;
      EXPECT_EQ(g.statistics.fisher_note, c.note) << g.name;
      EXPECT_EQ(g.statistics.kind, AxisKind::lines) << g.name;
    }
    EXPECT_EQ(l[0].name, "all");
    EXPECT_EQ(l[1].name, "a.csv");
  }
}

}  // namespace
}  // namespace kvx::orient
