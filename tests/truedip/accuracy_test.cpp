// The accuracy of the float solver, as its header states it: the float
// solution of a record against the exact plane through the same measured
// lines, computed apart in long double as the plane that holds both lines
// (their cross product), with no use of the solver's formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "truedip/solver.h"

namespace kvx::truedip {
namespace {

using LD = long double;
constexpr LD kPiL = 3.141592653589793238462643383279502884L;
LD rad_l(LD d) { return d * kPiL / 180; }
LD deg_l(LD r) { return r * 180 / kPiL; }

struct Plane {
  LD strike, dip;
};

// The plane that holds the line down dipa1 along azimuth1 and the line down
// dipa2 along azimuth2 (or the horizontal strike line), as exact as long
// double allows; its strike has the dip to its right.
Plane exact_plane(const Observation<float>& o, float azimuth2) {
  const LD t1 = rad_l(o.azimuth1), a1 = rad_l(o.dipa1), t2 = rad_l(azimuth2);
  const LD a2 = o.kind == RecordCase::two_dips ? rad_l(o.dipa2) : 0;
  const LD v[3] = {sinl(t1) * cosl(a1), cosl(t1) * cosl(a1), -sinl(a1)};  // east, north, up
  const LD w[3] = {sinl(t2) * cosl(a2), cosl(t2) * cosl(a2), -sinl(a2)};
  LD n[3] = {v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2], v[0] * w[1] - v[1] * w[0]};
  if (n[2] < 0) {
    for (LD& x : n) x = -x;
  }
  // The upward normal leans towards the dip direction.
  const LD dip = deg_l(atan2l(hypotl(n[0], n[1]), n[2]));
  const LD dip_direction = deg_l(atan2l(n[0], n[1]));
  return {fmodl(dip_direction - 90 + 720, 360), dip};
}

LD gap_l(LD a, LD b) {
  LD d = fmodl(a - b, 360);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return fabsl(d);
}

// The sine of the angle in space between the two measured lines.
double lines_apart(float t1, float a1, float t2, float a2) {
  const double r = static_cast<double>(kPiL / 180);
  const double v[3] = {std::sin(t1 * r) * std::cos(a1 * r), std::cos(t1 * r) * std::cos(a1 * r),
                       -std::sin(a1 * r)};
  const double w[3] = {std::sin(t2 * r) * std::cos(a2 * r), std::cos(t2 * r) * std::cos(a2 * r),
                       -std::sin(a2 * r)};
  return std::hypot(v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2],
                    v[0] * w[1] - v[1] * w[0]);
}

struct Worst {
  LD strike = 0, dip = 0;              // the largest errors, degrees
  LD strike_apart = 0, dip_apart = 0;  // the same times the sine of the lines' angle
  int records = 0;
};

// Records made by next(gen) through the float solver, against the exact plane.
template <typename Next>
Worst sweep(int records, Next next) {
  std::mt19937_64 gen(static_cast<unsigned>(records));
  Worst worst;
  while (worst.records < records) {
    const Observation<float> o = next(gen);
    const Solution<float> sol = solve(o);
    if (!converts(sol.diagnosis)) continue;
    const Plane p = exact_plane(o, sol.azimuth2);
    const LD es = gap_l(sol.strike, p.strike), ed = fabsl(sol.dip - p.dip);
    const LD apart = o.kind == RecordCase::two_dips
                         ? lines_apart(o.azimuth1, o.dipa1, o.azimuth2, o.dipa2)
                         : lines_apart(o.azimuth1, o.dipa1, sol.azimuth2, 0.0f);
    worst.strike = std::max(worst.strike, es);
    worst.dip = std::max(worst.dip, ed);
    worst.strike_apart = std::max(worst.strike_apart, es * apart);
    worst.dip_apart = std::max(worst.dip_apart, ed * apart);
    ++worst.records;
  }
  return worst;
}

// Azimuths anywhere, apparent dips uniform in [lo1, hi1] and [lo2, hi2]; the
// directions at least asin(min_s) apart modulo 180 and the lines at least
// asin(min_apart) apart in space.
auto random_records(RecordCase kind, double lo1, double hi1, double lo2, double hi2, double min_s,
                    double min_apart) {
  return [=](std::mt19937_64& gen) {
    std::uniform_real_distribution<double> azimuth(0.0, 360.0), dip1(lo1, hi1), dip2(lo2, hi2);
    for (;;) {
      const auto t1 = static_cast<float>(azimuth(gen)), t2 = static_cast<float>(azimuth(gen));
      const auto a1 = static_cast<float>(dip1(gen));
      const auto a2 = kind == RecordCase::two_dips ? static_cast<float>(dip2(gen)) : 0.0f;
      if (std::fabs(std::sin(static_cast<double>(rad_l(LD{t1} - t2)))) < min_s) continue;
      if (kind == RecordCase::two_dips && lines_apart(t1, a1, t2, a2) < min_apart) continue;
      return Observation<float>{a1, t1, a2, t2, kind};
    }
  };
}

TEST(TrueDipAccuracy, WellConditionedRecordsWithinATenThousandthOfADegree) {
  // Directions at least 11.5 degrees apart modulo 180 and in space, apparent
  // dips 5 to 85. Measured: strike 9e-5, dip 8e-5 at most (two dips); dip
  // 6e-5 (dip and strike, whose strike is the one given).
  for (const RecordCase kind : {RecordCase::two_dips, RecordCase::dip_and_strike}) {
    const Worst w = sweep(100000, random_records(kind, 5, 85, 5, 85, 0.2, 0.2));
    SCOPED_TRACE(::testing::Message() << "strike " << w.strike << " dip " << w.dip);
    EXPECT_LT(w.strike, 1.5e-4);
    EXPECT_LT(w.dip, 1.5e-4);
  }
}

TEST(TrueDipAccuracy, ErrorsGrowWhereTheRecordIsIllConditioned) {
  // Two lines close together in space (nearly the same direction and dip,
  // or nearly opposite directions with both dips steep): the errors go as
  // the inverse of the sine of the angle between the lines (measured:
  // strike times that sine 4e-5, dip times it 5e-5 at most).
  const Worst close = sweep(50000, [](std::mt19937_64& gen) {
    std::uniform_real_distribution<double> azimuth(0.0, 360.0), dip(5.0, 85.0);
    std::normal_distribution<double> step(0.0, 3.0);
    const double t1 = azimuth(gen), a1 = dip(gen);
    const double t2 = t1 + step(gen), a2 = std::clamp(a1 + step(gen), 5.0, 85.0);
    return Observation<float>{static_cast<float>(a1), static_cast<float>(t1),
                              static_cast<float>(a2), static_cast<float>(t2), RecordCase::two_dips};
  });
  EXPECT_LT(close.strike_apart, 1e-4);
  EXPECT_LT(close.dip_apart, 1e-4);
  EXPECT_GT(close.strike, 1e-3);  // and they do grow
  const Worst steep =
      sweep(20000, random_records(RecordCase::two_dips, 89.9, 89.99, 89.9, 89.99, 0.2, 0.0));
  EXPECT_LT(steep.strike_apart, 1e-4);
  EXPECT_GT(steep.strike, 1e-2);
  EXPECT_LT(steep.dip, 1e-4);
  // A first dip far below the second: q = tan(dipa2) / tan(dipa1) up to
  // about 3000; the dip is off by about 1.4e-6 q degrees (4e-3 measured).
  const Worst small_first =
      sweep(20000, random_records(RecordCase::two_dips, 0.05, 0.1, 60, 85, 0.2, 0.0));
  EXPECT_LT(small_first.strike, 1.5e-4);
  EXPECT_GT(small_first.dip, 1e-3);
  EXPECT_LT(small_first.dip, 1e-2);
  // Both dips small: the rounding stays as small (strike 8e-5, dip 2e-6
  // measured), though such a plane's strike hangs on small input values.
  const Worst flat =
      sweep(20000, random_records(RecordCase::two_dips, 0.01, 0.1, 0.01, 0.1, 0.2, 0.0));
  EXPECT_LT(flat.strike, 1.5e-4);
  EXPECT_LT(flat.dip, 1e-5);
}

}  // namespace
}  // namespace kvx::truedip
