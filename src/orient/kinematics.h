// Kinematic analysis of a slope face: which planes and which lines of
// intersection of two planes can slide or topple out of it (Markland 1972;
// Hocking 1976; Goodman & Bray 1976; Hudson & Harrison 1997, chapter 18;
// Wyllie & Mah 2004, chapter 2).
//
// Conventions: directions are unit vectors (vec3.h) on the lower hemisphere;
// a plane is given by its pole, a line by its direction (a horizontal line
// by either end: both are tried where it matters); angles in degrees. The
// face dips `dip` towards `dip_direction`; phi is the friction angle, L the
// lateral limit. Every boundary is inclusive within kKinematicTolerance: a
// plane dipping exactly at the friction angle, or exactly as steeply as the
// face, is critical.
//
// The tests, each a rule of the references above:
// - daylight (Markland 1972): a line daylights on the face when it trends
//   within 90 degrees of the face's dip direction and plunges no more
//   steeply than the face's apparent dip along its trend:
//   tan p <= tan(dip) cos(t - dip_direction).
// - planar sliding (Wyllie & Mah 2004): the plane's dip vector
//   daylights, the plane dips at least phi, and its dip direction lies
//   within L of the face's: critical; daylighting and steep enough but
//   outside the lateral limits: secondary.
// - wedge sliding (Markland 1972): the line of intersection daylights and
//   plunges at least phi: critical. Secondary, sliding on one flank
//   (Hocking 1976): the line daylights but plunges less than phi, and one of
//   the two planes dips at least phi, its dip vector daylights, and its dip
//   direction lies between the line's trend and the face's dip direction:
//   the wedge then leaves the other plane and slides on that one alone.
// - flexural toppling (Goodman & Bray 1976): the plane dips into the face,
//   its dip direction within L of the face's opposite, at least
//   (90 - face dip) + phi (the slip limit): critical; the slip limit met by
//   a plane that dips into the face (its dip direction within 90 degrees of
//   the opposite) but outside the lateral limits: secondary.
// - direct toppling (Hudson & Harrison 1997): a line of intersection
//   (the axis of the blocks two joint sets cut) that plunges into the face,
//   its trend within L of the face's opposite: critical; plunging into the
//   face (within 90 degrees) outside the lateral limits: secondary (oblique
//   toppling). The blocks stand on base planes that dip out of the face
//   (within L of its dip direction) no more steeply than phi, so that they
//   topple rather than slide: a base plane is critical; a gentle plane
//   dipping out of the face outside the lateral limits is secondary; a
//   level plane (dip within the tolerance of 0) is a base whatever its dip
//   direction.
// - lateral limits: straight, on the dip direction (or the trend), as
//   above; or curved: small circles at L from the vertical plane of the
//   face's dip direction, the angular distance of the pole (of a plane) or
//   of the line (of an intersection) from that plane being at most L.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "orient/vec3.h"

namespace kvx::orient {

// Boundaries are inclusive within this many degrees.
inline constexpr double kKinematicTolerance = 1e-3;

struct SlopeFace {
  double dip_direction = 0.0;  // degrees
  double dip = 0.0;            // degrees, 0 to 90
};

enum class LateralLimits : std::uint8_t { straight, curved };

struct KinematicSettings {
  SlopeFace face;
  double friction = 30.0;  // degrees, 0 to 90
  double lateral = 20.0;   // degrees, 0 to 90
  LateralLimits limits = LateralLimits::straight;
};

enum class Verdict : std::uint8_t { none, secondary, critical };

enum class KinematicMode : std::uint8_t { planar, wedge, flexural_toppling, direct_toppling };
inline constexpr int kKinematicModes = 4;
// True for the modes of lines of intersection (wedge, direct toppling).
inline bool of_intersections(KinematicMode mode) {
  return mode == KinematicMode::wedge || mode == KinematicMode::direct_toppling;
}

// The tests of one plane.
struct PlaneVerdicts {
  Verdict planar = Verdict::none;
  Verdict flexural = Verdict::none;
  Verdict base = Verdict::none;  // direct toppling's base-plane test
};

// What the intersection tests need of each plane of a pair: its dip
// direction (degrees) and whether it can slide on its own, unbounded
// laterally: its dip vector daylights and it dips at least phi.
struct FlankFacts {
  double dip_direction = 0.0;
  bool slides = false;
};

// The friction angles of the sensitivity curve: 20 to 45 degrees in steps
// of 1.
inline constexpr int kCurveFirst = 20;
inline constexpr int kCurveAngles = 26;

// The tests of one face, their limits worked out once.
class SlopeTests {
 public:
  explicit SlopeTests(const KinematicSettings& settings);
  const KinematicSettings& settings() const { return s_; }

  // Plane tests, from the plane's pole (unit, lower hemisphere).
  PlaneVerdicts plane(const Vec3& pole) const;
  FlankFacts flank(const Vec3& pole) const;

  // The plane modes as bits: planar sliding 1, flexural toppling 2, base
  // planes 4. critical_modes: those of `asked` in which the plane of the
  // pole (either hemisphere) is critical. unsettled: those whose critical
  // verdict may differ somewhere within `radius` radians of the pole, the
  // modes with a boundary that near (lower bounds of the distances: to the
  // circles of dip, the vertical planes of the lateral limits and of the
  // face's strike, the primitive, and the daylight envelope through points
  // 0.25 degrees of trend apart).
  static constexpr unsigned kPlaneModes = 7;
  unsigned critical_modes(const Vec3& pole, unsigned asked = kPlaneModes) const;
  unsigned unsettled(const Vec3& pole, double radius) const;

  // Line tests, l a unit direction on the lower hemisphere.
  bool daylights(const Vec3& l) const;
  // Wedge sliding of the line of intersection of two planes (their facts);
  // friction_limit, when given, gets wedge_friction_limit(l).
  Verdict wedge(const Vec3& l, const FlankFacts& a, const FlankFacts& b,
                double* friction_limit = nullptr) const;
  Verdict direct_toppling(const Vec3& l) const;

  // The largest friction angle at which a plane is critical for planar
  // sliding (its dip, where its dip vector daylights within the lateral
  // limits), for flexural toppling (its dip - (90 - face dip), where it dips
  // into the face within them), and the smallest at which it is a base
  // plane (its dip); NaN where no friction angle makes it so. The same for
  // a line in wedge sliding (its plunge, where it daylights).
  struct FrictionLimits {
    double planar = std::numeric_limits<double>::quiet_NaN();
    double flexural = std::numeric_limits<double>::quiet_NaN();
    double base = std::numeric_limits<double>::quiet_NaN();
  };
  FrictionLimits friction_limits(const Vec3& pole) const;
  double wedge_friction_limit(const Vec3& l) const;

  // The line modes' critical zones as half-spaces of directions, a . l >=
  // c for every one of a list (the tolerance left out: it only moves the
  // edges by 0.001 degrees): wedge sliding (daylight, then the plunge),
  // direct toppling with straight limits (one or two). With curved limits
  // direct toppling is the band |l . m| <= sin L beside the half-space of
  // plunging into the face: band() gives m and sin L.
  struct HalfSpace {
    Vec3 a;
    double c = 0.0;
  };
  const std::array<HalfSpace, 2>& wedge_zone() const { return wedge_zone_; }
  // The first `count` of the array: 1 when the limits are 90 degrees or
  // more (the half-space of plunging into the face), else 2.
  const std::array<HalfSpace, 2>& toppling_zone(int& count) const {
    count = toppling_count_;
    return toppling_zone_;
  }
  HalfSpace band() const { return {{me_, mn_, 0.0}, sin_lateral_}; }
  Vec3 into_face() const { return {-fe_, -fn_, 0.0}; }

 private:
  // Within the lateral limits of the horizontal direction g (the face's dip
  // direction or its opposite), for a vector v whose horizontal part points
  // the way tested; w is what the curved limits measure (the pole, or the
  // line). level: v is horizontal, so both its ends are tried.
  bool within_limits(double ve, double vn, const Vec3& w, double sign, bool level) const;
  bool within_quarter(double ve, double vn, double sign, bool level) const;

  KinematicSettings s_;
  std::array<HalfSpace, 2> wedge_zone_{};
  std::array<HalfSpace, 2> toppling_zone_{};
  int toppling_count_ = 0;
  // The daylight envelope's poles, and half the largest angle between
  // neighbours (radians).
  std::vector<Vec3> envelope_;
  double envelope_gap_ = 0.0;
  double fe_ = 0.0, fn_ = 0.0;  // the face's dip direction, horizontal unit vector
  double me_ = 0.0, mn_ = 0.0;  // normal of the vertical plane through it
  double tan_face_ = 0.0;       // tan(face dip)
  double tan_tolerance_ = 0.0;  // tan(kKinematicTolerance)
  double sin_tolerance_ = 0.0;  // sin(kKinematicTolerance)
  double cos_lateral_ = 0.0;    // cos(L + tolerance)
  double sin_lateral_ = 0.0;    // sin(min(L + tolerance, 90))
  double sin_friction_ = 0.0;   // a line plunges at least phi: d >= this
  double cos_friction_ = 0.0;   // a plane dips at least phi: pole d <= this
  double cos_base_ = 0.0;       // a plane dips at most phi: pole d >= this
  double cos_slip_ = 0.0;       // a plane meets the slip limit: pole d <= this
  double cos_level_ = 0.0;      // a plane is level: pole d >= this
};

// Counts of a mode: critical and secondary among `of` tested.
struct ModeTally {
  std::int64_t critical = 0;
  std::int64_t secondary = 0;
  std::int64_t of = 0;
  void add(Verdict v, std::int64_t n = 1) {
    of += n;
    if (v == Verdict::critical) critical += n;
    if (v == Verdict::secondary) secondary += n;
  }
  double percent() const {
    return of > 0 ? 100.0 * static_cast<double>(critical) / static_cast<double>(of) : 0.0;
  }
};

// The critical counts at each friction angle of the curve (kCurveFirst +
// k, k from 0), from the friction limits of what was tested.
class FrictionCurve {
 public:
  // Critical at every friction angle up to `limit` (within the tolerance);
  // NaN: at none.
  void add_up_to(double limit);
  // Critical at every friction angle from `limit` on.
  void add_from(double limit);
  std::array<std::int64_t, kCurveAngles> counts() const;

 private:
  // Items first critical, or last critical, at each angle of the curve
  // (and past its end): the counts are their sums.
  std::array<std::int64_t, kCurveAngles + 1> up_to_{};
  std::array<std::int64_t, kCurveAngles + 1> from_{};
};

// The angles of a horizontal vector: the azimuth (degrees in [0, 360)) of
// (e, n).
inline double azimuth_of(double e, double n) {
  double a = degrees(std::atan2(e, n));
  if (a < 0.0) a += 360.0;
  return a >= 360.0 ? a - 360.0 : a;
}

}  // namespace kvx::orient
