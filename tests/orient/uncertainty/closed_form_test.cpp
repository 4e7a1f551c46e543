// The linear region in closed form (the pole as the cross product of the
// measured lines, its exact derivatives) against central differences of
// the solver itself, on a grid of geometries of both kinds of record; the
// formula against the solver's own poles, as the Monte Carlo's draws use
// it; and the records the solver takes apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "orient/uncertainty/central_differences.h"
#include "orient/uncertainty/reduced_angle.h"

namespace kvx::orient {
namespace {

using Obs = truedip::Observation<double>;
using uncertainty_parts::DrawnLinePoles;
using uncertainty_parts::line_pole;
using uncertainty_parts::linearise;
using uncertainty_parts::solved_pole;
using uncertainty_parts::solver_takes_apart;
using uncertainty_parts::Tangent;
using uncertainty_reference::linearise_by_differences;
constexpr auto kTwo = truedip::RecordCase::two_dips;
constexpr auto kStrike = truedip::RecordCase::dip_and_strike;

// Records of both kinds over the geometries the field gives: two dips 5 to
// 85 degrees along directions 5 to 175 apart, first directions round the
// compass; one dip along a direction 10 to 170 degrees from the strike.
std::vector<Obs> geometry_grid() {
  std::vector<Obs> grid;
  for (const double d1 : {5.0, 20.0, 45.0, 70.0, 85.0}) {
    for (const double d2 : {3.0, 30.0, 60.0, 88.0}) {
      for (const double gap : {5.0, 15.0, 40.0, 90.0, 130.0, 175.0}) {
        for (const double t1 : {0.0, 137.5, 301.2}) grid.push_back({d1, t1, d2, t1 + gap, kTwo});
      }
    }
    for (const double from_strike : {10.0, 35.0, 90.0, 150.0, 170.0}) {
      for (const double strike : {0.0, 212.3}) {
        grid.push_back({d1, strike + from_strike, 0.0, strike, kStrike});
      }
    }
  }
  // Compass letters, and a strike given with the dip to its left.
  grid.push_back(truedip::alphanumerical_observation<double>(30.0, 'E', 50.0, 'N'));
  grid.push_back(truedip::alphanumerical_observation<double>(16.0, 'W', 200.0, 'A'));
  grid.push_back({16.0, 180.0, 0.0, 200.0, kStrike});
  return grid;
}

// The angle between two unit axes, radians, from the length of their cross
// product (accurate at small angles, as 1 - cos is not).
double apart(const Vec3& a, const Vec3& b) {
  const Vec3 c = cross(a, b);
  return std::sqrt(dot(c, c));
}

double largest(const std::array<Tangent, 4>& columns) {
  double m = 0.0;
  for (const Tangent& c : columns) m = std::max({m, std::fabs(c.x), std::fabs(c.y)});
  return m;
}

// The Jacobian, the Hessians, the semi-axes and the indicator within 1e-3
// of the differences' (relative to the largest entry of each), and the
// same choice of the Monte Carlo wherever the indicator is not within that
// of its limit.
// The lines' sines and cosines of angles in degrees against the long
// double library's of the angle reduced exactly (fmodl): angles near every
// multiple of 45, tiny and up to a million degrees, where the double
// library's own radians would already be out by 1e-13; exact at the
// multiples of 90, and the library's own beyond a million.
TEST(ClosedFormRegion, SinesOfDegreesAsTheLibrarys) {
  auto reference = [](double x) {
    const long double r = std::fmod(static_cast<long double>(x), 360.0L) *
                          (3.14159265358979323846264338327950288L / 180.0L);
    return std::pair<long double, long double>{std::sin(r), std::cos(r)};
  };
  std::vector<double> angles = {0.0,    1e-300, -1e-300, 0.1,         44.999999, 45.0,
                                -45.0,  89.9,   135.0,   180.0000001, 359.9,     -719.95,
                                1234.5, 1e6,    -1e6,    999999.95,   123456.7};
  std::mt19937_64 random(90);
  std::uniform_real_distribution<double> wide(-1e6, 1e6);
  std::uniform_real_distribution<double> turn(-360.0, 360.0);
  for (int i = 0; i < 20000; ++i) angles.push_back(i % 2 == 0 ? wide(random) : turn(random));
  for (const double x : angles) {
    const auto [s, c] = uncertainty_parts::sincos_degrees(x);
    const auto [rs, rc] = reference(x);
    EXPECT_NEAR(s, static_cast<double>(rs), 2.5e-16) << x;
    EXPECT_NEAR(c, static_cast<double>(rc), 2.5e-16) << x;
  }
  for (int k = -8; k <= 8; ++k) {
    const auto [s, c] = uncertainty_parts::sincos_degrees(90.0 * k);
    const int q = ((k % 4) + 4) % 4;
    EXPECT_EQ(s, q == 1 ? 1.0 : q == 3 ? -1.0 : 0.0) << 90 * k;
    EXPECT_EQ(c, q == 0 ? 1.0 : q == 2 ? -1.0 : 0.0) << 90 * k;
  }
  for (const double x : {1e6 + 0.5, -3e7, 1e300}) {
    const auto [s, c] = uncertainty_parts::sincos_degrees(x);
    EXPECT_EQ(s, std::sin(radians(x)));
    EXPECT_EQ(c, std::cos(radians(x)));
  }
}

// The angles reduced without a remainder where they lie within a modulus
// of the range, to the last bit as the solver's reduction: its edges, the
// signed zeros, tiny values either side, far ones and NaN.
TEST(ClosedFormRegion, AnglesReducedAsTheSolverReducesThem) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  for (const double m : {180.0, 360.0}) {
    std::vector<double> xs = {0.0,        -0.0,     tiny,      -tiny,  m,      -m,
                              2.0 * m,    -2.0 * m, m - 1e-13, -1e-17, 1e-17,  2.0 * m - 1e-13,
                              -m + 1e-13, 3.5 * m,  -7.25 * m, 1e300,  -1e300, std::nan("")};
    std::mt19937_64 random(static_cast<std::uint64_t>(m));
    std::uniform_real_distribution<double> spread(-3.0 * m, 3.0 * m);
    for (int i = 0; i < 10000; ++i) xs.push_back(spread(random));
    for (const double x : xs) {
      const double fast = uncertainty_parts::reduced_angle(x, m);
      const double slow = truedip::reduce_angle(x, m);
      if (std::isnan(slow)) {
        EXPECT_TRUE(std::isnan(fast)) << x;
      } else {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(slow)) << x;
      }
    }
  }
}

TEST(ClosedFormRegion, AgreesWithCentralDifferencesOnAGrid) {
  int compared = 0;
  int simulated = 0;
  for (const FieldErrors errors : {FieldErrors{1.0, 2.0}, FieldErrors{3.0, 6.0}}) {
    for (const Obs& o : geometry_grid()) {
      SCOPED_TRACE(testing::Message()
                   << o.dipa1 << " " << o.azimuth1 << " " << o.dipa2 << " " << o.azimuth2
                   << (o.kind == kTwo ? "" : " strike") << ", errors " << errors.dip);
      const auto exact = linearise(o, errors);
      const auto ref = linearise_by_differences(o, errors);
      ASSERT_EQ(exact.solved, ref.solved);
      if (!ref.solved) continue;
      ++compared;
      const double j = largest(ref.column);
      for (std::size_t i = 0; i < ref.readings.count; ++i) {
        EXPECT_NEAR(exact.column[i].x, ref.column[i].x, 1e-3 * j) << "reading " << i;
        EXPECT_NEAR(exact.column[i].y, ref.column[i].y, 1e-3 * j) << "reading " << i;
      }
      EXPECT_NEAR(exact.major, ref.major, 1e-3 * ref.major);
      EXPECT_NEAR(exact.minor, ref.minor, 1e-3 * ref.major);
      EXPECT_NEAR(exact.nonlinearity, ref.nonlinearity, 1e-3 * ref.nonlinearity + 1e-9);
      const bool near_limit =
          std::fabs(ref.nonlinearity - kMaxNonlinearity) < 1e-3 * kMaxNonlinearity;
      if (!near_limit) {
        EXPECT_EQ(exact.nonlinearity > kMaxNonlinearity, ref.nonlinearity > kMaxNonlinearity);
      }
      simulated += ref.nonlinearity > kMaxNonlinearity ? 1 : 0;
    }
  }
  // The grid reaches both sides of the limit.
  EXPECT_EQ(compared, static_cast<int>(2 * geometry_grid().size()));  // every one solved
  EXPECT_GT(simulated, 50);
  EXPECT_LT(simulated, compared - 300);
}

// The second derivatives on their own, in the cases where they decide:
// nearly parallel directions, steep lines, a direction near the strike.
TEST(ClosedFormRegion, SecondDerivativesAgreeWithTheDifferences) {
  const FieldErrors errors;
  for (const Obs& o : {Obs{60.0, 30.0, 70.0, 35.0, kTwo}, Obs{82.0, 10.0, 85.0, 100.0, kTwo},
                       Obs{4.0, 200.0, 3.0, 260.0, kTwo}, Obs{20.0, 35.0, 0.0, 20.0, kStrike},
                       Obs{50.0, 95.0, 0.0, 100.0, kStrike}}) {
    SCOPED_TRACE(testing::Message()
                 << o.dipa1 << " " << o.azimuth1 << " " << o.dipa2 << " " << o.azimuth2);
    const auto exact = linearise(o, errors);
    const auto ref = linearise_by_differences(o, errors);
    ASSERT_TRUE(exact.solved);
    ASSERT_TRUE(ref.solved);
    // The indicator from the differences' Hessians and the covariance of the
    // closed form: each part alone.
    uncertainty_parts::Sym2 c;
    for (const Tangent& t : exact.column) c.add(t.x, t.y);
    EXPECT_NEAR(uncertainty_parts::nonlinearity(ref.hessians, ref.readings.count, c),
                exact.nonlinearity, 1e-3 * exact.nonlinearity);
  }
}

// The cross product is the solver's plane: for random records, draws
// beyond the readings' ranges included (negative dips, dips past 90,
// azimuths past 360), as an axis within 1e-11 radians; and so is the pole
// of a record moved by DrawnLinePoles.
TEST(ClosedFormRegion, TheFormulaIsTheSolversPlane) {
  std::mt19937_64 random(20270102);
  std::uniform_real_distribution<double> dip(-5.0, 95.0);
  std::uniform_real_distribution<double> azimuth(-30.0, 400.0);
  std::normal_distribution<double> move(0.0, 3.0);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const Obs o = i % 5 == 0
                      ? Obs{dip(random), azimuth(random), 0.0, azimuth(random), kStrike}
                      : Obs{dip(random), azimuth(random), dip(random), azimuth(random), kTwo};
    Vec3 solver;
    if (solver_takes_apart(o) || !solved_pole(o, solver)) continue;
    // Lines far from parallel, where the solver's double result is good to
    // its stated accuracy.
    const Vec3 n = line_pole(o);
    const double length = std::sqrt(dot(n, n));
    if (length < 0.05) continue;
    ++compared;
    const Vec3 q = normalized(n);
    EXPECT_LT(apart(q, solver), 1e-11)
        << o.dipa1 << " " << o.azimuth1 << " " << o.dipa2 << " " << o.azimuth2;
    const std::array<double, 4> moves = {move(random), move(random), move(random), move(random)};
    Obs moved = o;
    moved.dipa1 += moves[0];
    moved.azimuth1 += moves[1];
    if (o.kind == kTwo) {
      moved.dipa2 += moves[2];
      moved.azimuth2 += moves[3];
    } else {
      moved.azimuth2 += moves[2];
    }
    const Vec3 drawn = normalized(DrawnLinePoles(o).pole(moves));
    const Vec3 direct = normalized(line_pole(moved));
    EXPECT_LT(apart(drawn, direct), 1e-12);
  }
  EXPECT_GT(compared, 15000);
}

// Where the solver gives an answer of its own, the formula is not used for
// it: the region is the solver's (or none where it rejects the record).
TEST(ClosedFormRegion, RecordsTheSolverTakesApart) {
  const FieldErrors errors;
  const struct {
    Obs record;
    bool apart;
    bool solved;
  } cases[] = {
      {{30.0, 40.0, 90.0, 100.0, kTwo}, true, false},      // a dip of 90 with another: rejected
      {{90.0, 40.0, 90.0, 100.0, kTwo}, true, false},      // both vertical: no strike
      {{30.0, 40.0, 50.0, 40.0, kTwo}, true, false},       // one direction twice
      {{0.0, 40.0, 0.0, 100.0, kTwo}, false, true},        // both level: the horizontal plane
      {{0.0, 40.0, 30.0, 100.0, kTwo}, false, true},       // a first dip of 0: swapped
      {{90.0, 40.0, 0.0, 100.0, kStrike}, true, true},     // vertical along the strike
      {{0.00005, 40.0, 0.0, 100.0, kStrike}, true, true},  // within the tolerance: level
      {{30.0, 20.0, 0.0, 200.0, kStrike}, true, false},    // the strike turned meets the direction
      {{30.0, 2e6, 0.0, 100.0, kStrike}, true, true},      // an azimuth beyond a million degrees
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.dipa1 << " " << c.record.azimuth1 << " "
                                    << c.record.dipa2 << " " << c.record.azimuth2);
    EXPECT_EQ(solver_takes_apart(c.record), c.apart);
    const auto lin = linearise(c.record, errors);
    EXPECT_EQ(lin.solved, c.solved);
    if (!lin.solved) continue;
    EXPECT_TRUE(std::isfinite(lin.major) && std::isfinite(lin.minor));
    EXPECT_TRUE(std::isfinite(lin.nonlinearity));
    // The centre is the solver's.
    truedip::Solution<double> s;
    Vec3 pole;
    ASSERT_TRUE(solved_pole(c.record, pole, &s));
    EXPECT_LT(std::fabs(std::fabs(dot(lin.frame.pole, pole)) - 1.0), 1e-12);
  }
}

// The Monte Carlo's quantile against nth_element over all the values:
// sizes either side of the sampled way, ties, values of one sign and of
// both, and an order that leaves too few above the sample's threshold.
TEST(ClosedFormRegion, QuantileAsNthElement) {
  std::mt19937_64 random(95);
  std::exponential_distribution<double> spread;
  for (const std::size_t n : {1u, 7u, 199u, 200u, 1000u, 4321u}) {
    for (int shape = 0; shape < 4; ++shape) {
      std::vector<double> values(n);
      for (std::size_t i = 0; i < n; ++i) {
        values[i] = shape == 0   ? spread(random)
                    : shape == 1 ? std::floor(4.0 * spread(random))  // many ties
                    : shape == 2 ? -spread(random)
                                 // the sample the largest: too few pass its threshold
                                 : static_cast<double>(i % 8 == 0 ? 100000 + i : i);
      }
      for (const std::size_t k : {std::size_t{0}, n / 2, (95 * n + 99) / 100 - 1, n - 1}) {
        std::vector<double> sorted = values;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k),
                         sorted.end());
        std::vector<double> work(n);
        EXPECT_EQ(uncertainty_parts::kth_smallest(values.data(), n, k, work.data()), sorted[k])
            << n << " values of shape " << shape << ", k " << k;
      }
    }
  }
}

// The ranges of dip and dip direction over a region's outline, found where
// they are stationary, against a search of their own: the best of 4,000
// points of the outline, then a golden-section search about it: regions of
// 0.05 to 45 degrees, round to fifty times longer than wide, turned every
// way, about poles from near the vertical to across the primitive; and
// those holding the vertical.
TEST(ClosedFormRegion, RangesAsASearchOfTheOutline) {
  auto dense = [](const PoleRegion& region) {
    const double a = radians(region.major);
    const double b = radians(region.minor);
    auto point = [&](double t) {
      const double x = a * std::cos(t);
      const double y = b * std::sin(t);
      const double r = std::hypot(x, y);
      const Vec3 along{(x * region.major_axis.e + y * region.minor_axis.e) / r,
                       (x * region.major_axis.n + y * region.minor_axis.n) / r,
                       (x * region.major_axis.d + y * region.minor_axis.d) / r};
      return Vec3{std::cos(r) * region.pole.e + std::sin(r) * along.e,
                  std::cos(r) * region.pole.n + std::sin(r) * along.n,
                  std::cos(r) * region.pole.d + std::sin(r) * along.d};
    };
    auto dip_of = [](const Vec3& p) { return degrees(std::acos(std::clamp(p.d, -1.0, 1.0))); };
    auto turn_of = [&](const Vec3& p) {
      return std::remainder(
          degrees(std::atan2(-p.e, -p.n)) - degrees(std::atan2(-region.pole.e, -region.pole.n)),
          360.0);
    };
    // The least of f round the outline: sampled, then searched.
    auto least = [&](auto f) {
      constexpr int kPoints = 4000;
      int best = 0;
      for (int k = 1; k < kPoints; ++k) {
        if (f(point(2.0 * kPi * k / kPoints)) < f(point(2.0 * kPi * best / kPoints))) best = k;
      }
      double lo = 2.0 * kPi * (best - 1) / kPoints;
      double hi = 2.0 * kPi * (best + 1) / kPoints;
      const double g = (std::sqrt(5.0) - 1.0) / 2.0;
      for (int k = 0; k < 100; ++k) {
        const double m1 = hi - g * (hi - lo);
        const double m2 = lo + g * (hi - lo);
        (f(point(m1)) < f(point(m2)) ? hi : lo) = f(point(m1)) < f(point(m2)) ? m2 : m1;
      }
      return f(point((lo + hi) / 2.0));
    };
    AttitudeRange r;
    r.dip_low = std::min(dip_of(region.pole), least(dip_of));
    r.dip_high = std::min(
        90.0, std::max(dip_of(region.pole), -least([&](const Vec3& p) { return -dip_of(p); })));
    r.dip_direction_low = std::min(0.0, least(turn_of));  // turns, here
    r.dip_direction_high = std::max(0.0, -least([&](const Vec3& p) { return -turn_of(p); }));
    return r;
  };
  std::mt19937_64 random(2027);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int compared = 0;
  int vertical = 0;
  for (int i = 0; i < 320; ++i) {
    PoleRegion r;
    r.method = RegionMethod::linear;
    // Every tenth region close enough to the vertical to hold it.
    const double colatitude = i % 10 == 0 ? 1.0 + 3.0 * unit(random) : 3.0 + 87.0 * unit(random);
    const double azimuth = 360.0 * unit(random);
    r.pole = line_direction(azimuth + 180.0, 90.0 - colatitude);
    const Vec3 e1 = normalized(cross(r.pole, Vec3{0, 0, 1}));
    const Vec3 e2 = cross(r.pole, e1);
    const double turn = radians(360.0 * unit(random));
    r.major_axis = normalized({std::cos(turn) * e1.e + std::sin(turn) * e2.e,
                               std::cos(turn) * e1.n + std::sin(turn) * e2.n,
                               std::cos(turn) * e1.d + std::sin(turn) * e2.d});
    r.minor_axis = cross(r.pole, r.major_axis);
    r.major = i % 10 == 0   ? 5.0 + 10.0 * unit(random)
              : i % 10 == 5 ? 20.0 + 25.0 * unit(random)  // the Monte Carlo's widest
                            : 0.05 + 18.95 * unit(random) * unit(random);
    r.minor = r.major / (1.0 + 49.0 * unit(random) * unit(random));
    const AttitudeRange fast = attitude_range(r);
    const AttitudeRange ref = dense(r);
    SCOPED_TRACE(testing::Message()
                 << "colatitude " << colatitude << ", axes " << r.major << " " << r.minor);
    EXPECT_NEAR(fast.dip_high, ref.dip_high, 1e-6);
    if (fast.dip_direction_high - fast.dip_direction_low >= 360.0) {
      ++vertical;
      EXPECT_EQ(fast.dip_low, 0.0);
      continue;
    }
    ++compared;
    EXPECT_NEAR(fast.dip_low, ref.dip_low, 1e-6);
    const double centre = degrees(std::atan2(-r.pole.e, -r.pole.n));
    EXPECT_NEAR(std::remainder(fast.dip_direction_low - centre, 360.0), ref.dip_direction_low,
                1e-6);
    EXPECT_NEAR(std::remainder(fast.dip_direction_high - centre, 360.0), ref.dip_direction_high,
                1e-6);
  }
  EXPECT_GT(compared, 250);
  EXPECT_GT(vertical, 10);
}

}  // namespace
}  // namespace kvx::orient
