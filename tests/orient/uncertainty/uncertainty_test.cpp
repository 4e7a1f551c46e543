#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "orient/uncertainty/region.h"

namespace kvx::orient {
namespace {

using Obs = truedip::Observation<double>;
constexpr auto kTwo = truedip::RecordCase::two_dips;
constexpr auto kStrike = truedip::RecordCase::dip_and_strike;

// Coordinates (radians) of a direction, taken as an axis on the side of c,
// in the tangent plane at c along u and v: the inverse exponential map.
std::pair<double, double> log_map(const Vec3& c, const Vec3& u, const Vec3& v, Vec3 q) {
  if (dot(q, c) < 0.0) q = -q;
  const double x = dot(q, u);
  const double y = dot(q, v);
  const double s = std::hypot(x, y);
  if (s == 0.0) return {0.0, 0.0};
  const double angle = std::atan2(s, dot(q, c));
  return {x * angle / s, y * angle / s};
}

// The 95% region of the scatter of the solver's poles, simulated here on its
// own: readings drawn with std::normal_distribution, each solved in double,
// mapped to the tangent plane at the record's pole; the shape of their
// second moments about the pole refined by two concentration steps, then
// scaled to hold 95% of them.
struct Reference {
  double major = 0.0;  // degrees
  double minor = 0.0;
};
Reference simulate_reference(const Obs& o, const FieldErrors& e, int draws) {
  const truedip::Solution<double> s0 = truedip::solve(o);
  const Vec3 c = pole_of_plane(s0.strike, s0.dip);
  Vec3 u = normalized(cross(c, std::fabs(c.d) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0}));
  const Vec3 v = cross(c, u);
  std::mt19937_64 rng(20261216);
  std::normal_distribution<double> z;
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < draws; ++i) {
    Obs d = o;
    d.dipa1 += e.dip * z(rng);
    d.azimuth1 += e.azimuth * z(rng);
    if (o.kind == kTwo) d.dipa2 += e.dip * z(rng);
    d.azimuth2 += e.azimuth * z(rng);
    truedip::Solution<double> s = truedip::solve(d);
    if (s.diagnosis == truedip::Diagnosis::first_dip_zero) {
      s = truedip::solve(Obs{d.dipa2, d.azimuth2, d.dipa1, d.azimuth1, kTwo});
    }
    if (!truedip::converts(s.diagnosis)) continue;
    pts.push_back(log_map(c, u, v, pole_of_plane(s.strike, s.dip)));
  }
  const std::size_t n = pts.size();
  const std::size_t k = (95 * n + 99) / 100 - 1;
  std::vector<double> d2(n);
  std::vector<bool> inside(n, true);
  double q = 0.0;
  double l1 = 0.0;
  double l2 = 0.0;
  for (int step = 0; step < 3; ++step) {
    double xx = 0.0, xy = 0.0, yy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!inside[i]) continue;
      xx += pts[i].first * pts[i].first;
      xy += pts[i].first * pts[i].second;
      yy += pts[i].second * pts[i].second;
    }
    const double mean = (xx + yy) / 2.0;
    const double half = std::hypot((xx - yy) / 2.0, xy);
    l1 = mean + half;
    l2 = mean - half;
    const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
    for (std::size_t i = 0; i < n; ++i) {
      const double a = std::cos(angle) * pts[i].first + std::sin(angle) * pts[i].second;
      const double b = -std::sin(angle) * pts[i].first + std::cos(angle) * pts[i].second;
      d2[i] = a * a / l1 + b * b / l2;
    }
    std::vector<double> sorted = d2;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
    q = sorted[k];
    for (std::size_t i = 0; i < n; ++i) inside[i] = d2[i] <= q;
  }
  return {degrees(std::sqrt(q * l1)), degrees(std::sqrt(q * l2))};
}

// The table of records: directions 90, 45, 20, 10 and 5 degrees apart with
// steep and shallow apparent dips, dip-and-strike records, compass letters.
std::vector<Obs> record_table() {
  std::vector<Obs> records;
  for (const double gap : {90.0, 45.0, 20.0, 10.0, 5.0}) {
    records.push_back({60.0, 30.0, 70.0, 30.0 + gap, kTwo});
    records.push_back({10.0, 200.0, 15.0, 200.0 + gap, kTwo});
  }
  records.push_back({30.0, 120.0, 0.0, 20.0, kStrike});  // 100 degrees from the strike
  records.push_back({60.0, 110.0, 0.0, 20.0, kStrike});  // along the dip direction
  records.push_back({20.0, 35.0, 0.0, 20.0, kStrike});   // 15 degrees from the strike
  records.push_back(truedip::alphanumerical_observation<double>(30.0, 'E', 50.0, 'N'));
  records.push_back(truedip::alphanumerical_observation<double>(16.0, 'W', 200.0, 'A'));
  return records;
}

// The linear region against 100,000 draws where it is declared valid (both
// semi-axes within 10%), and the Monte Carlo used elsewhere (within 15%:
// its own 1,000 draws and the reference's differ by sampling). Returns the
// records of each kind.
std::pair<int, int> check_against_monte_carlo(const FieldErrors& errors) {
  RegionScratch scratch;
  int linear = 0;
  int simulated = 0;
  for (const Obs& o : record_table()) {
    SCOPED_TRACE(testing::Message() << o.dipa1 << " " << o.azimuth1 << " " << o.dipa2 << " "
                                    << o.azimuth2 << " errors " << errors.dip);
    const PoleRegion lin = linear_region(o, errors);
    const PoleRegion chosen = pole_region(o, errors, scratch);
    const Reference ref = simulate_reference(o, errors, 100000);
    if (lin.nonlinearity <= kMaxNonlinearity) {
      ++linear;
      EXPECT_EQ(chosen.method, RegionMethod::linear);
      EXPECT_NEAR(lin.major / ref.major, 1.0, 0.10);
      EXPECT_NEAR(lin.minor / ref.minor, 1.0, 0.10);
    } else {
      ++simulated;
      EXPECT_TRUE(chosen.method == RegionMethod::simulated ||
                  chosen.method == RegionMethod::too_wide);
      if (ref.major < kWidestRegion * 0.9) {
        EXPECT_NEAR(chosen.major / ref.major, 1.0, 0.15);
        EXPECT_NEAR(chosen.minor / ref.minor, 1.0, 0.15);
      }
    }
  }
  return {linear, simulated};
}

TEST(Uncertainty, AgainstMonteCarloDefaultErrors) {
  const auto [linear, simulated] = check_against_monte_carlo(FieldErrors{1.0, 2.0});
  EXPECT_GT(linear, 8);
  EXPECT_GT(simulated, 0);
}

TEST(Uncertainty, AgainstMonteCarloDoubleErrors) {
  const auto [linear, simulated] = check_against_monte_carlo(FieldErrors{2.0, 4.0});
  EXPECT_GT(linear, 4);
  EXPECT_GT(simulated, 2);
}

double axis_angle(const Vec3& a, const Vec3& b) {
  return degrees(std::acos(std::min(1.0, std::fabs(dot(a, b)))));
}

Vec3 turned(const Vec3& v, double degrees_clockwise) {
  const double t = radians(degrees_clockwise);
  // Clockwise seen from above: north goes to east.
  return {v.e * std::cos(t) + v.n * std::sin(t), v.n * std::cos(t) - v.e * std::sin(t), v.d};
}

// Swapping the two measurements changes nothing; turning both directions
// by 30 degrees turns the region by 30 degrees; both for a linear record and
// a simulated one.
TEST(Uncertainty, SymmetryOfTheRegion) {
  RegionScratch scratch;
  const FieldErrors errors;
  for (const Obs& o : {Obs{30.0, 50.0, 45.0, 140.0, kTwo}, Obs{60.0, 30.0, 70.0, 40.0, kTwo},
                       Obs{82.0, 10.0, 85.0, 100.0, kTwo}}) {
    const PoleRegion r = pole_region(o, errors, scratch);
    const PoleRegion swapped =
        pole_region(Obs{o.dipa2, o.azimuth2, o.dipa1, o.azimuth1, kTwo}, errors, scratch);
    const PoleRegion rotated = pole_region(
        Obs{o.dipa1, o.azimuth1 + 30.0, o.dipa2, o.azimuth2 + 30.0, kTwo}, errors, scratch);
    EXPECT_EQ(swapped.method, r.method);
    EXPECT_NEAR(swapped.major, r.major, 1e-6 * r.major);
    EXPECT_NEAR(swapped.minor, r.minor, 1e-6 * r.major);
    EXPECT_LT(axis_angle(swapped.major_axis, r.major_axis), 1e-4);
    EXPECT_EQ(rotated.method, r.method);
    EXPECT_NEAR(rotated.major, r.major, 1e-6 * r.major);
    EXPECT_NEAR(rotated.minor, r.minor, 1e-6 * r.major);
    EXPECT_LT(axis_angle(rotated.pole, turned(r.pole, 30.0)), 1e-6);
    EXPECT_LT(axis_angle(rotated.major_axis, turned(r.major_axis, 30.0)), 1e-4);
  }
}

TEST(Uncertainty, ZeroErrorsZeroRegion) {
  RegionScratch scratch;
  for (const Obs& o : record_table()) {
    const PoleRegion r = pole_region(o, FieldErrors{0.0, 0.0}, scratch);
    EXPECT_EQ(r.method, RegionMethod::linear);
    EXPECT_EQ(r.major, 0.0);
    EXPECT_EQ(r.minor, 0.0);
  }
}

// The plane of strike s and dip d seen along azimuth t: tan(a) =
// tan(d) sin(t - s), a line going down (a dip of a along t, or -a along t +
// 180 turned round).
double apparent_dip(double strike, double dip, double azimuth) {
  return degrees(std::atan(std::tan(radians(dip)) * std::sin(radians(azimuth - strike))));
}

// Coverage: field readings of a known plane simulated with the stated
// errors; the known pole falls inside the 95% region of about 95% of them.
TEST(Uncertainty, CoverageOfTheTruePole) {
  RegionScratch scratch;
  const FieldErrors errors;
  std::mt19937_64 rng(7);
  std::normal_distribution<double> z;
  struct Geometry {
    double strike, dip, t1, t2;  // t2 < 0: a dip-and-strike record along t1
  };
  for (const Geometry g :
       {Geometry{40.0, 50.0, 90.0, 180.0}, Geometry{300.0, 30.0, 20.0, 65.0},
        Geometry{120.0, 75.0, 200.0, 250.0}, Geometry{70.0, 40.0, 130.0, -1.0}}) {
    SCOPED_TRACE(testing::Message() << g.strike << "/" << g.dip);
    const Vec3 truth = pole_of_plane(g.strike, g.dip);
    int inside = 0;
    const int trials = 2000;
    for (int i = 0; i < trials; ++i) {
      Obs o;
      if (g.t2 < 0.0) {
        o = {apparent_dip(g.strike, g.dip, g.t1) + errors.dip * z(rng),
             g.t1 + errors.azimuth * z(rng), 0.0, g.strike + errors.azimuth * z(rng), kStrike};
      } else {
        // The apparent dips are read at the directions the readings are
        // taken along, which themselves are off by the direction error.
        const double t1 = g.t1 + errors.azimuth * z(rng);
        const double t2 = g.t2 + errors.azimuth * z(rng);
        o = {apparent_dip(g.strike, g.dip, g.t1) + errors.dip * z(rng), t1,
             apparent_dip(g.strike, g.dip, g.t2) + errors.dip * z(rng), t2, kTwo};
      }
      const PoleRegion r = pole_region(o, errors, scratch);
      ASSERT_TRUE(r.has_figures());
      const auto [x, y] = log_map(r.pole, r.major_axis, r.minor_axis, truth);
      const double a = radians(r.major);
      const double b = radians(r.minor);
      if (x * x / (a * a) + y * y / (b * b) <= 1.0) ++inside;
    }
    EXPECT_NEAR(static_cast<double>(inside) / trials, 0.95, 0.015);
  }
}

TEST(Uncertainty, SeparationAndReasons) {
  EXPECT_DOUBLE_EQ(direction_separation(Obs{10, 350, 20, 20, kTwo}), 30.0);
  EXPECT_DOUBLE_EQ(direction_separation(Obs{10, 10, 20, 200, kTwo}), 10.0);
  EXPECT_TRUE(std::isnan(direction_separation(Obs{10, 10, 0, 200, kStrike})));
  EXPECT_DOUBLE_EQ(strike_separation(Obs{30, 28, 0, 20, kStrike}), 8.0);
  EXPECT_DOUBLE_EQ(strike_separation(Obs{30, 10, 0, 350, kStrike}), 20.0);
  EXPECT_TRUE(std::isnan(strike_separation(Obs{10, 10, 20, 200, kTwo})));
  EXPECT_EQ(wide_reason(Obs{40, 10, 50, 22, kTwo}), WideReason::close_directions);
  EXPECT_EQ(wide_reason(Obs{3, 10, 4, 100, kTwo}), WideReason::shallow_dips);
  EXPECT_EQ(wide_reason(Obs{82, 10, 85, 100, kTwo}), WideReason::steep_lines);
  EXPECT_EQ(wide_reason(Obs{30, 28, 0, 20, kStrike}), WideReason::near_strike);
  EXPECT_EQ(wide_reason(Obs{30, 10, 50, 100, kTwo}), WideReason::large_errors);
  // Directions 45 degrees apart with dips of 70 (the report's "large reading
  // errors"): the lines are 15 degrees apart, cos = cos^2 70 cos 45 + sin^2 70.
  EXPECT_EQ(wide_reason(Obs{70, 0, 70, 45, kTwo}), WideReason::close_lines);
  const double c70 = std::cos(radians(70.0));
  EXPECT_NEAR(line_separation(Obs{70, 0, 70, 45, kTwo}),
              degrees(std::acos(c70 * c70 * std::cos(radians(45.0)) + 1.0 - c70 * c70)), 1e-9);
  EXPECT_TRUE(std::isnan(line_separation(Obs{30, 28, 0, 20, kStrike})));
}

// The strike's deviation is undefined exactly where the region may hold the
// horizontal plane: where its semi-major axis exceeds the plane's dip (the
// solver's own), from gentle dips below the region's width to steeper ones.
TEST(Uncertainty, StrikeUndefinedWhereTheRegionReachesTheHorizontal) {
  const FieldErrors errors{2.0, 5.0};
  RegionScratch scratch;
  int undefined = 0;
  int defined = 0;
  for (double dip = 0.5; dip <= 12.0; dip += 0.25) {
    // A plane dipping east: apparent dips 30 and 40 degrees off its dip
    // direction, tan a = tan(dip) cos(beta).
    const double t = std::tan(radians(dip));
    const Obs o{degrees(std::atan(t * std::cos(radians(30.0)))), 60.0,
                degrees(std::atan(t * std::cos(radians(40.0)))), 130.0, kTwo};
    const PoleRegion r = pole_region(o, errors, scratch);
    if (!r.has_figures()) continue;
    const double solved_dip = truedip::solve(o).dip;
    if (std::fabs(solved_dip - r.major) < 1e-6) continue;
    EXPECT_EQ(std::isnan(r.sd_strike), solved_dip < r.major) << dip;
    ++(std::isnan(r.sd_strike) ? undefined : defined);
  }
  EXPECT_GT(undefined, 0);
  EXPECT_GT(defined, 0);
}

// The 95% ranges of dip and dip direction from the region, against the
// solver's own scatter: the report's record 30 20 30 30 (directions 10
// degrees apart, a region long along the strike) implied +-1.6 degrees of dip
// by sd_dip where the simulation's 95% range is 29.1 to 38.6. The ranges
// hold at least 95% of the simulated dips and dip directions each and the
// simulation's central 95% within a few tenths, and are not much wider.
TEST(Uncertainty, RangesOfDipAndDipDirectionAgainstASimulation) {
  for (const Obs o :
       {Obs{30, 20, 30, 30, kTwo}, Obs{40, 10, 50, 100, kTwo}, Obs{60, 30, 0, 100, kStrike}}) {
    const FieldErrors e;
    RegionScratch scratch;
    const truedip::Solution<double> s0 = truedip::solve(o);
    const PoleRegion r = pole_region(o, e, scratch).centred_at(pole_of_plane(s0.strike, s0.dip));
    ASSERT_TRUE(r.has_figures());
    const AttitudeRange range = attitude_range(r);
    std::mt19937_64 rng(5150);
    std::normal_distribution<double> z;
    std::vector<double> dips;
    std::vector<double> turns;  // dip direction from the record's, degrees
    for (int i = 0; i < 20000; ++i) {
      Obs d = o;
      d.dipa1 += e.dip * z(rng);
      d.azimuth1 += e.azimuth * z(rng);
      if (o.kind == kTwo) d.dipa2 += e.dip * z(rng);
      d.azimuth2 += e.azimuth * z(rng);
      const truedip::Solution<double> s = truedip::solve(d);
      if (!truedip::converts(s.diagnosis)) continue;
      dips.push_back(s.dip);
      turns.push_back(std::remainder(s.strike - s0.strike, 360.0));
    }
    std::sort(dips.begin(), dips.end());
    std::sort(turns.begin(), turns.end());
    const std::size_t n = dips.size();
    auto share_within = [](const std::vector<double>& v, double lo, double hi) {
      return static_cast<double>(
                 std::count_if(v.begin(), v.end(), [&](double x) { return x >= lo && x <= hi; })) /
             static_cast<double>(v.size());
    };
    const double turn_lo = std::remainder(range.dip_direction_low - (s0.strike + 90.0), 360.0);
    const double turn_hi = std::remainder(range.dip_direction_high - (s0.strike + 90.0), 360.0);
    SCOPED_TRACE(testing::Message()
                 << o.dipa1 << " " << o.azimuth1 << " " << o.dipa2 << " " << o.azimuth2 << ": dip "
                 << range.dip_low << " to " << range.dip_high << ", simulated " << dips[n / 40]
                 << " to " << dips[n - n / 40]);
    EXPECT_GE(share_within(dips, range.dip_low, range.dip_high), 0.95);
    EXPECT_GE(share_within(turns, turn_lo, turn_hi), 0.95);
    EXPECT_LE(range.dip_low, dips[n / 40] + 0.3);
    EXPECT_GE(range.dip_high, dips[n - n / 40] - 0.3);
    EXPECT_LE(range.dip_high - range.dip_low, 1.7 * (dips[n - n / 40] - dips[n / 40]));
    EXPECT_LE(turn_hi - turn_lo, 1.7 * (turns[n - n / 40] - turns[n / 40]));
  }
}

}  // namespace
}  // namespace kvx::orient
