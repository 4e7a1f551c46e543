#include "orient/kinematics.h"

#include <algorithm>

namespace kvx::orient {

namespace {

// A line this close to horizontal (its plunge within the tolerance) is
// taken by either end, and a plane this close to vertical by either dip
// direction: rounding decides which end a vector has.
const double kLevelSine = std::sin(radians(kKinematicTolerance));

// The signed angle from azimuth a to azimuth b, degrees in (-180, 180].
double turn(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

}  // namespace

SlopeTests::SlopeTests(const KinematicSettings& settings) : s_(settings) {
  const double tol = kKinematicTolerance;
  const double a = radians(s_.face.dip_direction);
  fe_ = std::sin(a);
  fn_ = std::cos(a);
  me_ = std::cos(a);
  mn_ = -std::sin(a);
  tan_face_ = std::tan(radians(std::min(s_.face.dip, 90.0)));
  tan_tolerance_ = std::tan(radians(tol));
  sin_tolerance_ = std::sin(radians(tol));
  cos_lateral_ = std::cos(radians(s_.lateral + tol));
  sin_lateral_ = std::sin(radians(std::min(s_.lateral + tol, 90.0)));
  // A line plunges at least phi (within the tolerance) when its down
  // component is at least sin(phi - tol); a plane dips at least X when its
  // pole's is at most cos(X - tol), at most X when it is at least cos(X +
  // tol). Limits past 0 or 90 make a test always or never true.
  auto cos_at_least = [&](double x) { return x - tol <= 0.0 ? 1.0 : std::cos(radians(x - tol)); };
  auto cos_at_most = [&](double x) { return x + tol >= 90.0 ? 0.0 : std::cos(radians(x + tol)); };
  sin_friction_ = s_.friction - tol <= 0.0 ? -1.0 : std::sin(radians(s_.friction - tol));
  cos_friction_ = cos_at_least(s_.friction);
  cos_base_ = cos_at_most(s_.friction);
  const double slip = 90.0 - s_.face.dip + s_.friction;
  cos_slip_ = slip - tol > 90.0 ? -1.0 : cos_at_least(slip);
  cos_level_ = std::cos(radians(tol));
  // The line modes' zones as half-spaces. The face's outward normal, up and
  // out of the slope: a line on its positive side leaves the rock through
  // the face.
  const double face_dip = radians(s_.face.dip);
  const Vec3 out{std::sin(face_dip) * fe_, std::sin(face_dip) * fn_, -std::cos(face_dip)};
  wedge_zone_ = {HalfSpace{out, 0.0}, HalfSpace{{0.0, 0.0, 1.0}, std::sin(radians(s_.friction))}};
  if (s_.lateral >= 90.0) {
    toppling_count_ = 1;
    toppling_zone_ = {HalfSpace{into_face(), 0.0}, HalfSpace{into_face(), 0.0}};
  } else {
    // The sector of trends within L of the face's opposite b: clockwise of
    // b - L and anticlockwise of b + L, each the side of a vertical plane.
    toppling_count_ = 2;
    const double b = s_.face.dip_direction + 180.0;
    auto side = [](double azimuth) {
      const double r = radians(azimuth);
      return Vec3{std::sin(r), std::cos(r), 0.0};
    };
    toppling_zone_ = {HalfSpace{side(b - s_.lateral + 90.0), 0.0},
                      HalfSpace{side(b + s_.lateral - 90.0), 0.0}};
  }
  // The envelope: for the dip directions t within 90 of the face's, the
  // pole (trend t + 180) of the plane dipping as steeply as the face's
  // apparent dip along t.
  const double tan_dip = std::tan(radians(std::min(s_.face.dip, 90.0)));
  for (int k = 0; k <= 720; ++k) {
    const double t = s_.face.dip_direction - 90.0 + 0.25 * k;
    const double dip =
        std::atan(tan_dip * std::max(0.0, std::cos(radians(t - s_.face.dip_direction))));
    const double pt = radians(t + 180.0);
    envelope_.push_back(
        {std::sin(dip) * std::sin(pt), std::sin(dip) * std::cos(pt), std::cos(dip)});
    if (k > 0) {
      const Vec3& last = envelope_[envelope_.size() - 2];
      envelope_gap_ =
          std::max(envelope_gap_, std::acos(std::min(1.0, dot(last, envelope_.back()))) / 2.0);
    }
  }
}

// (ve, vn): the horizontal part of a unit vector; one straight down (within
// the tolerance) has no direction to lie outside any limit.
bool SlopeTests::within_quarter(double ve, double vn, double sign, bool level) const {
  const double h = std::sqrt(ve * ve + vn * vn);
  if (h <= kLevelSine) return true;
  double hf = sign * (ve * fe_ + vn * fn_);
  if (level) hf = std::fabs(hf);
  return hf >= -sin_tolerance_ * h;
}

bool SlopeTests::within_limits(double ve, double vn, const Vec3& w, double sign, bool level) const {
  if (s_.limits == LateralLimits::curved) {
    return std::fabs(w.e * me_ + w.n * mn_) <= sin_lateral_ && within_quarter(ve, vn, sign, level);
  }
  const double h = std::sqrt(ve * ve + vn * vn);
  if (h <= kLevelSine) return true;
  double hf = sign * (ve * fe_ + vn * fn_);
  if (level) hf = std::fabs(hf);
  return hf >= cos_lateral_ * h;
}

// tan p <= tan(a + tol), a the face's apparent dip along the trend t:
// tan a = tan(dip) c, c = cos(t - dip direction) = hf / h, tan p = d / h;
// tan(a + tol) = (tan a + e) / (1 - e tan a), e = tan(tol), so
// d (h - T e hf) <= h (T hf + e h), T = tan(dip), where h - T e hf > 0
// (else a + tol reaches 90 degrees and every plunge passes).
bool SlopeTests::daylights(const Vec3& l) const {
  const double h = std::sqrt(l.e * l.e + l.n * l.n);
  if (h == 0.0) return false;
  double hf = l.e * fe_ + l.n * fn_;
  // Horizontal (within the tolerance): either end.
  if (l.d <= 0.0 || l.d * l.d <= kLevelSine * kLevelSine * (h * h + l.d * l.d)) hf = std::fabs(hf);
  if (hf < -sin_tolerance_ * h) return false;
  const double room = h - tan_face_ * tan_tolerance_ * hf;
  if (room <= 0.0) return true;
  return l.d * room <= h * (tan_face_ * hf + tan_tolerance_ * h);
}

PlaneVerdicts SlopeTests::plane(const Vec3& n) const {
  PlaneVerdicts v;
  const double h2 = n.e * n.e + n.n * n.n;
  const bool vertical = n.d <= kLevelSine;
  // The dip direction is -(n.e, n.n): the pole points the other way.
  if (n.d <= cos_friction_) {
    // The dip vector: the down direction less its part along the pole.
    const Vec3 dip_vector{-n.d * n.e, -n.d * n.n, h2};
    if (daylights(dip_vector)) {
      v.planar = within_limits(-n.e, -n.n, n, 1.0, false) ? Verdict::critical : Verdict::secondary;
    }
  }
  if (n.d <= cos_slip_ && h2 > 0.0) {
    if (within_limits(-n.e, -n.n, n, -1.0, vertical)) {
      v.flexural = Verdict::critical;
    } else if (within_quarter(-n.e, -n.n, -1.0, vertical)) {
      v.flexural = Verdict::secondary;
    }
  }
  if (n.d >= cos_base_) {
    if (n.d >= cos_level_ || within_limits(-n.e, -n.n, n, 1.0, false)) {
      v.base = Verdict::critical;
    } else if (within_quarter(-n.e, -n.n, 1.0, false)) {
      v.base = Verdict::secondary;
    }
  }
  return v;
}

unsigned SlopeTests::critical_modes(const Vec3& v, unsigned asked) const {
  const Vec3 n = v.d < 0.0 ? -v : v;
  const double h2 = n.e * n.e + n.n * n.n;
  unsigned out = 0;
  if ((asked & 1u) && n.d <= cos_friction_ && within_limits(-n.e, -n.n, n, 1.0, false) &&
      daylights({-n.d * n.e, -n.d * n.n, h2})) {
    out |= 1u;
  }
  if ((asked & 2u) && n.d <= cos_slip_ && h2 > 0.0 &&
      within_limits(-n.e, -n.n, n, -1.0, n.d <= kLevelSine)) {
    out |= 2u;
  }
  if ((asked & 4u) && n.d >= cos_base_ &&
      (n.d >= cos_level_ || within_limits(-n.e, -n.n, n, 1.0, false))) {
    out |= 4u;
  }
  return out;
}

namespace {

// What a test can be within a radius of a pole: surely true, surely false,
// or either; from its signed margin (radians, positive where it holds).
struct Maybe {
  bool surely = false;  // true everywhere within the radius
  bool never = false;   // false everywhere within it
};
Maybe maybe(double margin, double near) { return {margin > near, margin < -near}; }
Maybe both_of(Maybe x, Maybe y) { return {x.surely && y.surely, x.never || y.never}; }
Maybe either_of(Maybe x, Maybe y) { return {x.surely || y.surely, x.never && y.never}; }

}  // namespace

unsigned SlopeTests::unsettled(const Vec3& v, double radius) const {
  const Vec3 n = v.d < 0.0 ? -v : v;
  const double near = radius + radians(kKinematicTolerance);
  // Near the primitive the pole turns to its opposite, the dip direction
  // with it.
  if (std::asin(std::min(1.0, n.d)) <= near) return kPlaneModes;
  const double dip = std::acos(std::clamp(n.d, -1.0, 1.0));
  // The signed angle of the pole from a vertical plane, towards the side of
  // its horizontal normal (qe, qn).
  auto side = [&](double qe, double qn) {
    return std::asin(std::clamp(n.e * qe + n.n * qn, -1.0, 1.0));
  };
  const double a = radians(s_.face.dip_direction);
  const double l = radians(std::min(s_.lateral + kKinematicTolerance, 90.0));
  // The pole on the side of the face's opposite: the plane dips towards the
  // face; and within the limits of that side, for planar sliding and the
  // base planes. The flexural planes' poles lie on the other side.
  const Maybe towards = maybe(side(-fe_, -fn_), near);
  const Maybe away = maybe(side(fe_, fn_), near);
  Maybe limits_towards = towards;
  Maybe limits_away = away;
  if (s_.limits == LateralLimits::curved) {
    const Maybe band = maybe(l - std::asin(std::min(1.0, std::fabs(n.e * me_ + n.n * mn_))), near);
    limits_towards = both_of(band, towards);
    limits_away = both_of(band, away);
  } else if (s_.lateral + kKinematicTolerance < 90.0) {
    // The sector's two vertical planes (as the pole's sides: opposite for
    // the two sides of the net).
    const double q1e = std::cos(a - l), q1n = -std::sin(a - l);
    const double q2e = -std::cos(a + l), q2n = std::sin(a + l);
    limits_towards = both_of(maybe(side(-q1e, -q1n), near), maybe(side(-q2e, -q2n), near));
    limits_away = both_of(maybe(side(q1e, q1n), near), maybe(side(q2e, q2n), near));
  }
  auto dip_at_least = [&](double x) { return maybe(dip - radians(x), near); };
  auto dip_at_most = [&](double x) { return maybe(radians(x) - dip, near); };
  unsigned out = 0;
  auto note = [&](Maybe m, unsigned bit) {
    if (!m.surely && !m.never) out |= bit;
  };
  Maybe planar = both_of(dip_at_least(s_.friction), limits_towards);
  if (!planar.never) {
    // The daylight envelope's distance, on the side the pole's verdict is.
    double best = -1.0;
    for (const Vec3& e : envelope_) best = std::max(best, dot(n, e));
    const double to_envelope = std::acos(std::min(1.0, best)) - envelope_gap_;
    const bool lit = daylights({-n.d * n.e, -n.d * n.n, n.e * n.e + n.n * n.n});
    planar = both_of(planar, maybe(lit ? to_envelope : -to_envelope, near));
  }
  note(planar, 1u);
  note(both_of(dip_at_least(90.0 - s_.face.dip + s_.friction), limits_away), 2u);
  note(both_of(dip_at_most(s_.friction), either_of(dip_at_most(0.0), limits_towards)), 4u);
  return out;
}

FlankFacts SlopeTests::flank(const Vec3& n) const {
  const double h2 = n.e * n.e + n.n * n.n;
  const Vec3 dip_vector{-n.d * n.e, -n.d * n.n, h2};
  return {azimuth_of(-n.e, -n.n), n.d <= cos_friction_ && daylights(dip_vector)};
}

Verdict SlopeTests::wedge(const Vec3& l, const FlankFacts& a, const FlankFacts& b,
                          double* friction_limit) const {
  const bool day = daylights(l);
  if (friction_limit != nullptr) {
    *friction_limit = day ? degrees(std::asin(std::clamp(l.d, -1.0, 1.0)))
                          : std::numeric_limits<double>::quiet_NaN();
  }
  if (!day) return Verdict::none;
  if (l.d >= sin_friction_) return Verdict::critical;
  // Hocking (1976): a flank whose dip direction lies between the line's
  // trend and the face's dip direction takes the wedge alone.
  double te = l.e;
  double tn = l.n;
  if (l.d <= kLevelSine && te * fe_ + tn * fn_ < 0.0) {
    te = -te;
    tn = -tn;
  }
  const double line = turn(s_.face.dip_direction, azimuth_of(te, tn));
  const double side = line >= 0.0 ? 1.0 : -1.0;
  for (const FlankFacts* f : {&a, &b}) {
    if (!f->slides) continue;
    const double flank = side * turn(s_.face.dip_direction, f->dip_direction);
    if (flank >= -kKinematicTolerance && flank <= side * line + kKinematicTolerance) {
      return Verdict::secondary;
    }
  }
  return Verdict::none;
}

Verdict SlopeTests::direct_toppling(const Vec3& l) const {
  const bool level = l.d <= kLevelSine;
  if (within_limits(l.e, l.n, l, -1.0, level)) return Verdict::critical;
  if (within_quarter(l.e, l.n, -1.0, level)) return Verdict::secondary;
  return Verdict::none;
}

SlopeTests::FrictionLimits SlopeTests::friction_limits(const Vec3& n) const {
  FrictionLimits f;
  const double h2 = n.e * n.e + n.n * n.n;
  const double dip = degrees(std::acos(std::clamp(n.d, -1.0, 1.0)));
  const Vec3 dip_vector{-n.d * n.e, -n.d * n.n, h2};
  if (daylights(dip_vector) && within_limits(-n.e, -n.n, n, 1.0, false)) f.planar = dip;
  if (h2 > 0.0 && within_limits(-n.e, -n.n, n, -1.0, n.d <= kLevelSine)) {
    f.flexural = dip - (90.0 - s_.face.dip);
  }
  if (n.d >= cos_level_ || within_limits(-n.e, -n.n, n, 1.0, false)) f.base = dip;
  return f;
}

double SlopeTests::wedge_friction_limit(const Vec3& l) const {
  if (!daylights(l)) return std::numeric_limits<double>::quiet_NaN();
  return degrees(std::asin(std::clamp(l.d, -1.0, 1.0)));
}

void FrictionCurve::add_up_to(double limit) {
  if (std::isnan(limit)) return;
  // Critical at the angles kCurveFirst + k for k below this count.
  const double count = std::floor(limit + kKinematicTolerance - kCurveFirst) + 1.0;
  ++up_to_[static_cast<std::size_t>(std::clamp(count, 0.0, double{kCurveAngles}))];
}

void FrictionCurve::add_from(double limit) {
  if (std::isnan(limit)) return;
  // Critical at the angles kCurveFirst + k from this k on.
  const double first = std::ceil(limit - kKinematicTolerance - kCurveFirst);
  ++from_[static_cast<std::size_t>(std::clamp(first, 0.0, double{kCurveAngles}))];
}

std::array<std::int64_t, kCurveAngles> FrictionCurve::counts() const {
  std::array<std::int64_t, kCurveAngles> out{};
  std::int64_t above = 0;
  for (int k = kCurveAngles; k >= 1; --k) {
    above += up_to_[static_cast<std::size_t>(k)];
    out[static_cast<std::size_t>(k - 1)] = above;
  }
  std::int64_t below = 0;
  for (std::size_t k = 0; k < out.size(); ++k) {
    below += from_[k];
    out[k] += below;
  }
  return out;
}

}  // namespace kvx::orient
