// The probabilities of the kinematic verdicts: the quadrature against a
// Monte Carlo of the same spread, and the probabilities of planes and of
// lines of intersection against a plain Monte Carlo of the field readings
// through the true-dip solver.
#include "orient/kinematic_chances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/attitude.h"
#include "orient/line_chances.h"
#include "orient/uncertainty/region.h"

namespace kvx::orient {
namespace {

using Obs = truedip::Observation<double>;

// The example walls' face: 075/70, friction 30, limits 20; the slip limit
// of flexural toppling is 50.
const KinematicSettings kFace{{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight};

// A spread as korvanplot takes it from a region: the 95% semi-axes over
// 2.448 are the standard deviations.
PoleSpread spread_of(const PoleRegion& r) {
  return {r.pole, r.major_axis, r.minor_axis, radians(r.major) / kChi2Radius95,
          radians(r.minor) / kChi2Radius95};
}

// The two apparent dips of the plane (dip direction dd, dip) seen along
// dd - 40 and dd + 50 (or `gap` apart), as a record of two dips.
Obs record_of(double dd, double dip, double gap = 90.0) {
  const double a1 = dd - 40.0;
  const double a2 = a1 + gap;
  auto apparent = [&](double along) {
    return degrees(std::atan(std::tan(radians(dip)) * std::cos(radians(along - dd))));
  };
  return {apparent(a1), a1, apparent(a2), a2, truedip::RecordCase::two_dips};
}

// The pole of the solver's solution of one draw of the readings; false when
// it does not convert them.
bool drawn_pole(const Obs& o, const FieldErrors& e, std::mt19937_64& rng, Vec3& pole) {
  std::normal_distribution<double> z;
  Obs d = o;
  d.dipa1 += e.dip * z(rng);
  d.azimuth1 += e.azimuth * z(rng);
  d.dipa2 += e.dip * z(rng);
  d.azimuth2 += e.azimuth * z(rng);
  const truedip::Solution<double> s = truedip::solve(d);
  if (!truedip::converts(s.diagnosis)) return false;
  pole = pole_of_plane(s.strike, s.dip);
  return true;
}

// The share of the spread's own normal that is critical, from 200,000
// draws in the tangent plane mapped onto the sphere.
PlaneChances sampled(const SlopeTests& tests, const PoleSpread& s, int draws) {
  std::mt19937_64 rng(99);
  std::normal_distribution<double> z;
  std::vector<Vec3> poles;
  for (int i = 0; i < draws; ++i) {
    const double x = s.major_sd * z(rng);
    const double y = s.minor_sd * z(rng);
    const double r = std::hypot(x, y);
    const Vec3 t{(x * s.major_axis.e + y * s.minor_axis.e) / r,
                 (x * s.major_axis.n + y * s.minor_axis.n) / r,
                 (x * s.major_axis.d + y * s.minor_axis.d) / r};
    poles.push_back({std::cos(r) * s.pole.e + std::sin(r) * t.e,
                     std::cos(r) * s.pole.n + std::sin(r) * t.n,
                     std::cos(r) * s.pole.d + std::sin(r) * t.d});
  }
  return plane_chances(tests, poles);
}

// Planes near each boundary of the plane modes: the friction angle, the
// face's dip, the lateral limits, oblique daylight, the slip limit, the
// base planes' friction angle.
struct Target {
  double dd;
  double dip;
};
const Target kTargets[] = {{75.0, 30.5},  {96.0, 45.0},  {75.0, 69.0}, {130.0, 57.0},
                           {255.0, 50.5}, {276.0, 70.0}, {75.0, 29.0}, {60.0, 40.0}};

TEST(KinematicChances, QuadratureAgainstSamplingTheSpread) {
  const SlopeTests tests(kFace);
  RegionScratch scratch;
  for (const FieldErrors errors : {FieldErrors{1.0, 2.0}, FieldErrors{3.0, 6.0}}) {
    for (const Target& t : kTargets) {
      const PoleRegion r = pole_region(record_of(t.dd, t.dip), errors, scratch);
      ASSERT_TRUE(r.has_figures());
      const PoleSpread s = spread_of(r);
      const PlaneChances q = plane_chances(tests, s);
      const PlaneChances m = sampled(tests, s, 200000);
      // The sampling's own error is under 0.0011 (one standard deviation).
      EXPECT_NEAR(q.planar, m.planar, 0.004) << t.dd << "/" << t.dip;
      EXPECT_NEAR(q.flexural, m.flexural, 0.004) << t.dd << "/" << t.dip;
      EXPECT_NEAR(q.base, m.base, 0.004) << t.dd << "/" << t.dip;
    }
  }
}

// The planes' probabilities against 20,000 draws of their readings, each
// solved: within 0.03 (the linear region's own error, and the draws'
// 0.0035), or 0.05 where the region is the Monte Carlo's 1,000 draws.
TEST(KinematicChances, PlanesAgainstAMonteCarloOfTheReadings) {
  const SlopeTests tests(kFace);
  RegionScratch scratch;
  int uncertain = 0;
  // Directions 90 degrees apart: linear regions; 12 apart: the Monte Carlo's.
  const struct {
    double gap;
    FieldErrors errors;
  } settings[] = {{90.0, {1.0, 2.0}}, {90.0, {2.0, 4.0}}, {12.0, {1.0, 2.0}}};
  for (const auto& [gap, errors] : settings) {
    {
      for (const Target& t : kTargets) {
        const Obs o = record_of(t.dd, t.dip, gap);
        const PoleRegion r = pole_region(o, errors, scratch);
        ASSERT_NE(r.method, RegionMethod::unsolved);
        ASSERT_NE(r.method, RegionMethod::too_wide);
        const bool simulated = r.method == RegionMethod::simulated;
        const PlaneChances p =
            simulated ? plane_chances(tests, scratch.poles) : plane_chances(tests, spread_of(r));
        std::mt19937_64 rng(2026);
        std::vector<Vec3> poles;
        Vec3 q;
        while (poles.size() < 20000) {
          if (drawn_pole(o, errors, rng, q)) poles.push_back(q);
        }
        const PlaneChances m = plane_chances(tests, poles);
        const double tolerance = simulated ? 0.05 : 0.03;
        SCOPED_TRACE(testing::Message() << t.dd << "/" << t.dip << " gap " << gap << " errors "
                                        << errors.dip << (simulated ? " simulated" : ""));
        EXPECT_NEAR(p.planar, m.planar, tolerance);
        EXPECT_NEAR(p.flexural, m.flexural, tolerance);
        EXPECT_NEAR(p.base, m.base, tolerance);
        for (const double x : {m.planar, m.flexural, m.base}) uncertain += x > 0.05 && x < 0.95;
      }
    }
  }
  // The targets were chosen near the boundaries: most are far from certain.
  EXPECT_GT(uncertain, 20);
}

// Lines of intersection: pairs of records whose line lies near the wedge
// zone's edges and in and out of the toppling sector, against 20,000 draws
// of both records' readings. The planes of each pair are 35 degrees apart
// or more: the first order misses the tails of the line of planes closer
// than that (of 000/69 and 166/85, 29 degrees apart, with these errors 6%
// of the draws' lines turn past the horizontal into the toppling sector,
// which the first order puts at 0).
TEST(KinematicChances, LinesAgainstAMonteCarloOfTheReadings) {
  RegionScratch scratch;
  const FieldErrors errors{1.5, 3.0};
  struct Pair {
    Target a;
    Target b;
  };
  const Pair pairs[] = {
      // Lines plunging near the friction angle: 033/30, 070/30, 031/31.
      {{0.0, 35.0}, {79.0, 40.0}},
      {{37.0, 35.0}, {116.0, 40.0}},
      {{0.0, 35.0}, {108.0, 70.0}},
      // Near the face's apparent dip: 046/66.
      {{74.0, 69.0}, {124.0, 85.0}},
      // Plunging into the face near the lateral limits (255 +- 20): 237/24,
      // 273/40, 274/24, 235/13.
      {{187.0, 35.0}, {295.0, 40.0}},
      {{224.0, 52.0}, {274.0, 40.0}},
      {{224.0, 35.0}, {332.0, 40.0}},
      {{150.0, 69.0}, {316.0, 55.0}},
  };
  int uncertain = 0;
  for (const LateralLimits limits : {LateralLimits::straight, LateralLimits::curved}) {
    KinematicSettings face = kFace;
    face.limits = limits;
    const SlopeTests tests(face);
    for (const Pair& pair : pairs) {
      const Obs oa = record_of(pair.a.dd, pair.a.dip);
      const Obs ob = record_of(pair.b.dd, pair.b.dip);
      const PoleSpread sa = spread_of(pole_region(oa, errors, scratch));
      const PoleSpread sb = spread_of(pole_region(ob, errors, scratch));
      Vec3 u = cross(sa.pole, sb.pole);
      const double length = std::sqrt(dot(u, u));
      u = normalized(u.d < 0.0 ? -u : u);
      const LineChances p = line_chances(tests, u, length, sa, sb);
      std::mt19937_64 rng(7);
      int n = 0;
      int wedge = 0;
      int direct = 0;
      const FlankFacts held{0.0, false};
      Vec3 qa;
      Vec3 qb;
      while (n < 20000) {
        if (!drawn_pole(oa, errors, rng, qa) || !drawn_pole(ob, errors, rng, qb)) continue;
        Vec3 l = normalized(cross(qa, qb));
        if (l.d < 0.0) l = -l;
        ++n;
        wedge += tests.wedge(l, held, held) == Verdict::critical;
        direct += tests.direct_toppling(l) == Verdict::critical;
      }
      SCOPED_TRACE(testing::Message()
                   << pair.a.dd << "/" << pair.a.dip << " and " << pair.b.dd << "/" << pair.b.dip
                   << " curved " << (limits == LateralLimits::curved));
      EXPECT_NEAR(p.wedge, wedge / 20000.0, 0.03);
      EXPECT_NEAR(p.direct, direct / 20000.0, 0.03);
      for (const int x : {wedge, direct}) uncertain += x > 1000 && x < 19000;
    }
  }
  EXPECT_GT(uncertain, 8);
}

}  // namespace
}  // namespace kvx::orient
