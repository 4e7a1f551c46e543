// The kinematic tests of a slope face: hand-worked planes and lines on both
// sides of every boundary of every mode, and random ones against a
// classification written here from angles (the code works on vectors).
#include "orient/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/kinematic_rules.h"

namespace kvx::orient {
namespace {

Vec3 plane_pole(double dip_direction, double dip) {
  return pole_of_plane(dip_direction - 90.0, dip);
}

// The face of the hand-worked cases: dipping 60 towards 090, friction 30,
// lateral limits 20. Its slip limit for flexural toppling is 90 - 60 + 30 =
// 60 degrees; its apparent dip along 120 is atan(tan 60 cos 30) =
// atan(1.5) = 56.3099 degrees.
KinematicSettings east_face(LateralLimits limits = LateralLimits::straight) {
  return {{90.0, 60.0}, 30.0, 20.0, limits};
}
constexpr double kApparent120 = 56.309932474020215;

using kvx_test::AngleRules;
using kvx_test::Reference;
constexpr Verdict N = Verdict::none;
constexpr Verdict S = Verdict::secondary;
constexpr Verdict C = Verdict::critical;

struct PlaneCase {
  const char* what;
  double dip_direction;
  double dip;
  Verdict planar;
  Verdict flexural;
  Verdict base;
};

TEST(KinematicBoundaries, PlanesOnBothSidesOfEveryBoundary) {
  const SlopeTests tests(east_face());
  const PlaneCase cases[] = {
      // Planar sliding: the friction angle, the face's dip, the lateral
      // limit, daylight along an oblique dip direction, a quarter off.
      {"dip at phi", 90.0, 30.0, C, N, C},
      {"dip within the tolerance below phi", 90.0, 29.9991, C, N, C},
      {"dip past the tolerance below phi", 90.0, 29.9985, N, N, C},
      {"dip at the face's", 90.0, 60.0, C, N, N},
      {"dip within the tolerance over the face's", 90.0, 60.0009, C, N, N},
      {"dip past the tolerance over the face's", 90.0, 60.0015, N, N, N},
      {"dip direction at the lateral limit", 110.0, 40.0, C, N, N},
      {"dip direction within the tolerance of it", 70.0 - 0.0009, 40.0, C, N, N},
      {"dip direction past the tolerance", 110.0015, 40.0, S, N, N},
      {"oblique, at the apparent dip", 120.0, kApparent120, S, N, N},
      {"oblique, past it", 120.0, kApparent120 + 0.0015, N, N, N},
      {"dipping along the face's strike", 180.0, 40.0, N, N, N},
      // Flexural toppling: the slip limit 60, the lateral limit about 270,
      // a quarter from 270, vertical planes either way.
      {"at the slip limit", 270.0, 60.0, N, C, N},
      {"within the tolerance below it", 270.0, 59.9991, N, C, N},
      {"past the tolerance below it", 270.0, 59.9985, N, N, N},
      {"at the lateral limit", 290.0, 70.0, N, C, N},
      {"past it", 290.0015, 70.0, N, S, N},
      {"a quarter from the opposite", 0.0, 70.0, N, S, N},
      {"past a quarter", 0.0015, 70.0, N, N, N},
      {"vertical, dipping either way", 90.0, 90.0, N, C, N},
      // Base planes of direct toppling: the friction angle from above, the
      // lateral limit, a quarter from the dip direction, level planes.
      {"base within the tolerance over phi", 90.0, 30.0009, C, N, C},
      {"base past it", 90.0, 30.0015, C, N, N},
      {"gentle, at the lateral limit", 110.0, 10.0, N, N, C},
      {"gentle, past it", 110.0015, 10.0, N, N, S},
      {"gentle, a quarter off", 180.0, 10.0, N, N, S},
      {"gentle, past a quarter", 180.0015, 10.0, N, N, N},
      {"gentle, into the face", 270.0, 10.0, N, N, N},
      {"level within the tolerance", 270.0, 0.0009, N, N, C},
      {"level", 0.0, 0.0, N, N, C},
  };
  for (const PlaneCase& c : cases) {
    const PlaneVerdicts v = tests.plane(plane_pole(c.dip_direction, c.dip));
    EXPECT_EQ(v.planar, c.planar) << c.what << ": planar";
    EXPECT_EQ(v.flexural, c.flexural) << c.what << ": flexural";
    EXPECT_EQ(v.base, c.base) << c.what << ": base";
  }
}

struct LineCase {
  const char* what;
  double trend;
  double plunge;
  Verdict wedge;
  Verdict direct;
};

TEST(KinematicBoundaries, LinesOnBothSidesOfEveryBoundary) {
  const SlopeTests tests(east_face());
  // Flanks that cannot slide on their own: the wedge needs its line.
  const FlankFacts held{0.0, false};
  const LineCase cases[] = {
      {"plunge at phi", 90.0, 30.0, C, N},
      {"plunge within the tolerance below phi", 90.0, 29.9991, C, N},
      {"plunge past the tolerance below phi", 90.0, 29.9985, N, N},
      {"plunge at the face's dip", 90.0, 60.0, C, N},
      {"within the tolerance over it", 90.0, 60.0009, C, N},
      {"past the tolerance over it", 90.0, 60.0015, N, N},
      {"oblique, at the apparent dip", 120.0, kApparent120, C, N},
      {"oblique, past it", 120.0, kApparent120 + 0.0015, N, N},
      {"along the face's strike", 0.0, 40.0, N, S},
      {"into the face", 270.0, 45.0, N, C},
      {"at the lateral limit", 250.0, 45.0, N, C},
      {"within the tolerance of it", 290.0009, 45.0, N, C},
      {"past it", 290.0015, 45.0, N, S},
      {"a quarter off", 180.0, 45.0, N, S},
      {"past a quarter", 179.9985, 45.0, N, N},
      {"vertical", 0.0, 90.0, N, C},
  };
  for (const LineCase& c : cases) {
    const Vec3 l = line_direction(c.trend, c.plunge);
    EXPECT_EQ(tests.wedge(l, held, held), c.wedge) << c.what << ": wedge";
    EXPECT_EQ(tests.direct_toppling(l), c.direct) << c.what << ": direct toppling";
  }
}

// Hocking (1976): a line of intersection that daylights but plunges less
// than phi slides on a flank whose dip direction lies between the line's
// trend and the face's dip direction, where that flank can slide alone.
TEST(KinematicBoundaries, WedgeSlidingOnOneFlank) {
  const SlopeTests tests(east_face());
  const Vec3 line = line_direction(120.0, 20.0);  // daylights, under phi
  const FlankFacts held{0.0, false};
  struct Case {
    const char* what;
    double dip_direction;
    double dip;
    Verdict wedge;
  };
  const Case cases[] = {
      {"between, steep enough", 100.0, 40.0, S},
      {"at the line's trend", 120.0, 40.0, S},
      {"within the tolerance past the trend", 120.0009, 40.0, S},
      {"past the trend", 120.0015, 40.0, N},
      {"at the face's dip direction", 90.0, 40.0, S},
      {"past it", 89.9985, 40.0, N},
      {"between, under phi", 100.0, 25.0, N},
      {"between, too steep to daylight", 100.0, 65.0, N},
  };
  for (const Case& c : cases) {
    const FlankFacts flank = tests.flank(plane_pole(c.dip_direction, c.dip));
    EXPECT_EQ(tests.wedge(line, flank, held), c.wedge) << c.what;
    EXPECT_EQ(tests.wedge(line, held, flank), c.wedge) << c.what << ", the other flank";
  }
  // A line steep enough is critical whatever its flanks.
  EXPECT_EQ(tests.wedge(line_direction(120.0, 40.0), held, held), C);
  // One that does not daylight has no wedge.
  const FlankFacts slides = tests.flank(plane_pole(100.0, 40.0));
  EXPECT_EQ(tests.wedge(line_direction(200.0, 20.0), slides, slides), N);
}

// Curved limits: the pole's (or the line's) angular distance from the
// vertical plane of the face's dip direction, here the east-west plane.
TEST(KinematicBoundaries, CurvedLateralLimits) {
  const SlopeTests straight(east_face());
  const SlopeTests curved(east_face(LateralLimits::curved));
  // A plane dipping 40 towards 120: its pole is 18.75 degrees from the
  // plane (asin(sin 40 sin 30)), its dip direction 30 from the face's.
  const Vec3 p = plane_pole(120.0, 40.0);
  EXPECT_EQ(straight.plane(p).planar, S);
  EXPECT_EQ(curved.plane(p).planar, C);
  // Poles at 20 degrees from the plane, within and past the tolerance: the
  // dip direction d with sin(dip) sin(d - 90) = sin(20 +- x).
  for (const auto& [excess, expected] :
       {std::pair{0.0009, C}, std::pair{-0.0009, C}, std::pair{0.0015, S}}) {
    const double d =
        90.0 + degrees(std::asin(std::sin(radians(20.0 + excess)) / std::sin(radians(40.0))));
    EXPECT_EQ(curved.plane(plane_pole(d, 40.0)).planar, expected) << excess;
  }
  // A line trending 300 plunging 60: 14.5 degrees from the plane
  // (asin(cos 60 sin 30)); straight limits see it 30 degrees off.
  const Vec3 l = line_direction(300.0, 60.0);
  EXPECT_EQ(straight.direct_toppling(l), S);
  EXPECT_EQ(curved.direct_toppling(l), C);
  // Flexural: a plane dipping 70 towards 240, its pole 28 degrees from the
  // plane: outside; towards 255, 14 degrees: inside.
  EXPECT_EQ(curved.plane(plane_pole(240.0, 70.0)).flexural, S);
  EXPECT_EQ(curved.plane(plane_pole(255.0, 70.0)).flexural, C);
}

// Random faces (straight and curved limits) and random planes and pairs:
// every case at least 0.01 degrees from every boundary it meets agrees.
TEST(KinematicTable, AgreesWithTheRulesInAngles) {
  std::mt19937_64 rng(75);
  std::uniform_real_distribution<double> azimuth(0.0, 360.0);
  std::uniform_real_distribution<double> dip(0.5, 89.5);
  int compared = 0;
  for (int f = 0; f < 24; ++f) {
    const KinematicSettings s{{azimuth(rng), 35.0 + 50.0 * (f % 6) / 5.0},
                              20.0 + 5.0 * (f % 4),
                              10.0 + 10.0 * (f % 3),
                              f % 2 == 0 ? LateralLimits::straight : LateralLimits::curved};
    const SlopeTests tests(s);
    const AngleRules rules(s);
    for (int k = 0; k < 2000; ++k) {
      const double dd1 = azimuth(rng), dip1 = dip(rng), dd2 = azimuth(rng), dip2 = dip(rng);
      const Reference r1 = rules.plane(dd1, dip1);
      if (r1.margin >= 0.01) {
        const PlaneVerdicts v = tests.plane(plane_pole(dd1, dip1));
        EXPECT_EQ(v.planar, r1.planar) << f << " " << dd1 << "/" << dip1;
        EXPECT_EQ(v.flexural, r1.flexural) << f << " " << dd1 << "/" << dip1;
        EXPECT_EQ(v.base, r1.base) << f << " " << dd1 << "/" << dip1;
        ++compared;
      }
      // Their line of intersection, as an axis on the lower hemisphere.
      Vec3 u = cross(plane_pole(dd1, dip1), plane_pole(dd2, dip2));
      if (dot(u, u) < 1e-6) continue;
      u = normalized(u.d < 0.0 ? -u : u);
      const double t = degrees(std::atan2(u.e, u.n));
      const double p = degrees(std::asin(u.d));
      const Reference r2 = rules.line(t, p, dd1, dip1, dd2, dip2);
      if (r2.margin < 0.01 || p < 0.01) continue;
      const FlankFacts a = tests.flank(plane_pole(dd1, dip1));
      const FlankFacts b = tests.flank(plane_pole(dd2, dip2));
      EXPECT_EQ(tests.wedge(u, a, b), r2.wedge) << f << " " << t << "/" << p;
      EXPECT_EQ(tests.direct_toppling(u), r2.direct) << f << " " << t << "/" << p;
      ++compared;
    }
  }
  EXPECT_GT(compared, 70000);
}

// The friction curve's counts are those of the tests built at each friction
// angle of the curve.
TEST(KinematicTable, FrictionCurveCountsTheTestsAtEachAngle) {
  std::mt19937_64 rng(30);
  std::uniform_real_distribution<double> azimuth(0.0, 360.0);
  std::uniform_real_distribution<double> dip(0.0, 90.0);
  std::vector<Vec3> poles;
  std::vector<Vec3> lines;
  for (int k = 0; k < 3000; ++k) {
    // Whole degrees too, which meet the curve's angles exactly.
    const double d = k % 3 == 0 ? std::round(dip(rng)) : dip(rng);
    poles.push_back(plane_pole(azimuth(rng), d));
    lines.push_back(line_direction(azimuth(rng), k % 3 == 0 ? std::round(dip(rng)) : dip(rng)));
  }
  const KinematicSettings s{{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight};
  const SlopeTests tests(s);
  FrictionCurve planar, flexural, base, wedge;
  const FlankFacts held{0.0, false};
  for (const Vec3& p : poles) {
    const SlopeTests::FrictionLimits f = tests.friction_limits(p);
    planar.add_up_to(f.planar);
    flexural.add_up_to(f.flexural);
    base.add_from(f.base);
  }
  for (const Vec3& l : lines) {
    double limit = 0.0;
    tests.wedge(l, held, held, &limit);
    wedge.add_up_to(limit);
  }
  for (int k = 0; k < kCurveAngles; ++k) {
    KinematicSettings at = s;
    at.friction = kCurveFirst + k;
    const SlopeTests t(at);
    std::int64_t n_planar = 0, n_flexural = 0, n_base = 0, n_wedge = 0;
    for (const Vec3& p : poles) {
      const PlaneVerdicts v = t.plane(p);
      n_planar += v.planar == C;
      n_flexural += v.flexural == C;
      n_base += v.base == C;
    }
    for (const Vec3& l : lines) n_wedge += t.wedge(l, held, held) == C;
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(planar.counts()[i], n_planar) << at.friction;
    EXPECT_EQ(flexural.counts()[i], n_flexural) << at.friction;
    EXPECT_EQ(base.counts()[i], n_base) << at.friction;
    EXPECT_EQ(wedge.counts()[i], n_wedge) << at.friction;
  }
}

}  // namespace
}  // namespace kvx::orient

namespace kvx::orient {
namespace {

// unsettled() may call a mode settled only where its verdict is the same
// all round: poles near every boundary, each with points on circles of its
// radius about it and inside them.
TEST(KinematicTable, SettledModesKeepTheirVerdictWithinTheRadius) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int settled = 0;
  for (const LateralLimits limits : {LateralLimits::straight, LateralLimits::curved}) {
    const SlopeTests tests({{75.0, 70.0}, 30.0, 20.0, limits});
    for (int k = 0; k < 4000; ++k) {
      const Vec3 pole = plane_pole(360.0 * u(rng), 90.0 * u(rng));
      const double radius = radians(0.5 + 12.0 * u(rng));
      const unsigned open = tests.unsettled(pole, radius);
      const unsigned centre = tests.critical_modes(pole);
      const Vec3 e1 =
          normalized(cross(pole, std::fabs(pole.d) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0}));
      const Vec3 e2 = cross(pole, e1);
      for (int j = 0; j < 200; ++j) {
        const double t = 2.0 * kPi * j / 200.0;
        const double r = radius * (j % 4 == 0 ? u(rng) : 1.0);
        const Vec3 q{
            std::cos(r) * pole.e + std::sin(r) * (std::cos(t) * e1.e + std::sin(t) * e2.e),
            std::cos(r) * pole.n + std::sin(r) * (std::cos(t) * e1.n + std::sin(t) * e2.n),
            std::cos(r) * pole.d + std::sin(r) * (std::cos(t) * e1.d + std::sin(t) * e2.d)};
        const unsigned there = tests.critical_modes(q);
        EXPECT_EQ((there & ~open), (centre & ~open)) << k << " " << j;
      }
      settled += (open != SlopeTests::kPlaneModes);
    }
  }
  EXPECT_GT(settled, 2000);
}

}  // namespace
}  // namespace kvx::orient
