#include "orient/uncertainty/line_pole.h"

#include <array>
#include <cmath>

#include "orient/attitude.h"

namespace kvx::orient::uncertainty_parts {

namespace {

using Obs = truedip::Observation<double>;

// Beyond this an azimuth's sine no longer follows the solver's reduced
// differences closely.
constexpr double kLargestAzimuth = 1e6;

Vec3 scaled(double k, const Vec3& v) { return {k * v.e, k * v.n, k * v.d}; }

// (-1)^k / (2k + 1)! and (-1)^k / (2k)!.
constexpr std::array<double, 9> kSineTerms = [] {
  std::array<double, 9> c{};
  double f = 1.0;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (k > 0) f /= -(2.0 * static_cast<double>(k)) * (2.0 * static_cast<double>(k) + 1.0);
    c[k] = f;
  }
  return c;
}();
constexpr std::array<double, 10> kCosineTerms = [] {
  std::array<double, 10> c{};
  double f = 1.0;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (k > 0) f /= -(2.0 * static_cast<double>(k) - 1.0) * (2.0 * static_cast<double>(k));
    c[k] = f;
  }
  return c;
}();
// A measured line and its derivatives in its plunge a and trend t (radians).
struct MeasuredLine {
  Vec3 l;   // (sin t cos a, cos t cos a, sin a)
  Vec3 a;   // dl/da
  Vec3 t;   // dl/dt
  Vec3 at;  // d2l/da dt
  Vec3 tt;  // d2l/dt2; d2l/da2 is -l
};

MeasuredLine measured_line(double plunge, double trend) {
  const DegreeSinCos a = sincos_degrees(plunge);
  const DegreeSinCos tr = sincos_degrees(trend);
  const double sa = a.s;
  const double ca = a.c;
  const double st = tr.s;
  const double ct = tr.c;
  return {{st * ca, ct * ca, sa},
          {-st * sa, -ct * sa, ca},
          {ct * ca, -st * ca, 0.0},
          {-ct * sa, st * sa, 0.0},
          {-st * ca, -ct * ca, 0.0}};
}

}  // namespace

// Less the nearest multiple of 90 exactly (the difference of two doubles
// within a factor of two of each other, or a multiple of the angle's last
// place), then by the Taylor series to x^17 and x^18 in radians (the
// first terms left out under 1e-19 at 45 degrees), turned by the
// quadrant: for angles in degrees, in a fraction of the time of the
// library's reduction of radians.
DegreeSinCos sincos_degrees(double x) {
  if (!(std::fabs(x) <= kLargestAzimuth)) return {std::sin(radians(x)), std::cos(radians(x))};
  const double q = std::nearbyint(x / 90.0);
  const double t = radians(x - 90.0 * q);
  const double t2 = t * t;
  double sp = 0.0;
  for (std::size_t k = kSineTerms.size(); k-- > 0;) sp = sp * t2 + kSineTerms[k];
  double cp = 0.0;
  for (std::size_t k = kCosineTerms.size(); k-- > 0;) cp = cp * t2 + kCosineTerms[k];
  const double sine = t * sp;
  switch (static_cast<long long>(q) & 3) {
    case 0:
      return {sine, cp};
    case 1:
      return {cp, -sine};
    case 2:
      return {-sine, -cp};
    default:
      return {-cp, sine};
  }
}

bool solver_takes_apart(const Obs& o) {
  if (!(std::fabs(o.azimuth1) <= kLargestAzimuth && std::fabs(o.azimuth2) <= kLargestAzimuth)) {
    return true;
  }
  if (truedip::to_radians(o.azimuth1 - o.azimuth2) == 0.0) return true;
  if (o.kind == truedip::RecordCase::two_dips) return o.dipa1 == 90.0 || o.dipa2 == 90.0;
  // The strike turned round, as the solver turns one with the dip to its
  // left, must not meet the direction either.
  const double turned = truedip::reduce_angle(o.azimuth2 + 180.0, 360.0);
  return truedip::to_radians(o.azimuth1 - turned) == 0.0 || o.dipa1 == 90.0 ||
         !(std::fabs(o.dipa1) >= truedip::dip_tolerance<double>);
}

Vec3 line_pole(const Obs& o) {
  const Vec3 first = line_direction(o.azimuth1, o.dipa1);
  const double second_plunge = o.kind == truedip::RecordCase::two_dips ? o.dipa2 : 0.0;
  return cross(first, line_direction(o.azimuth2, second_plunge));
}

LinePoleDerivatives line_pole_derivatives(const Obs& o) {
  LinePoleDerivatives d;
  const MeasuredLine p = measured_line(o.dipa1, o.azimuth1);
  auto& s = d.second;
  if (o.kind == truedip::RecordCase::two_dips) {
    // Readings (a1, t1, a2, t2): N = l1 x l2.
    const MeasuredLine q = measured_line(o.dipa2, o.azimuth2);
    d.count = 4;
    d.normal = cross(p.l, q.l);
    d.first = {cross(p.a, q.l), cross(p.t, q.l), cross(p.l, q.a), cross(p.l, q.t)};
    s[0][0] = s[2][2] = scaled(-1.0, d.normal);
    s[0][1] = cross(p.at, q.l);
    s[1][1] = cross(p.tt, q.l);
    s[0][2] = cross(p.a, q.a);
    s[0][3] = cross(p.a, q.t);
    s[1][2] = cross(p.t, q.a);
    s[1][3] = cross(p.t, q.t);
    s[2][3] = cross(p.l, q.at);
    s[3][3] = cross(p.l, q.tt);
  } else {
    // Readings (a1, t1, strike): N = l1 x s, s the horizontal strike line,
    // whose second derivative is -s.
    const DegreeSinCos strike_angle = sincos_degrees(o.azimuth2);
    const double ss = strike_angle.s;
    const double cs = strike_angle.c;
    const Vec3 strike{ss, cs, 0.0};
    const Vec3 turn{cs, -ss, 0.0};
    d.count = 3;
    d.normal = cross(p.l, strike);
    d.first = {cross(p.a, strike), cross(p.t, strike), cross(p.l, turn), Vec3{}};
    s[0][0] = s[2][2] = scaled(-1.0, d.normal);
    s[0][1] = cross(p.at, strike);
    s[1][1] = cross(p.tt, strike);
    s[0][2] = cross(p.a, turn);
    s[1][2] = cross(p.t, turn);
  }
  for (std::size_t i = 0; i < d.count; ++i) {
    for (std::size_t j = 0; j < i; ++j) s[i][j] = s[j][i];
  }
  return d;
}

DrawnLinePoles::SinCos DrawnLinePoles::of(double angle) {
  const double x = radians(angle);
  return {std::sin(x), std::cos(x)};
}

inline DrawnLinePoles::SinCos DrawnLinePoles::moved(const SinCos& a, double move) {
  const double x = radians(move);
  SinCos m;
  if (std::fabs(x) <= 0.25) {
    // Taylor series: the first term left out is below 3e-21 of the sine
    // and 3e-20 of the cosine.
    const double x2 = x * x;
    m.s = x * (1.0 + x2 * (-1.0 / 6 +
                           x2 * (1.0 / 120 +
                                 x2 * (-1.0 / 5040 +
                                       x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800 +
                                                                  x2 * (1.0 / 6227020800.0)))))));
    m.c = 1.0 + x2 * (-1.0 / 2 +
                      x2 * (1.0 / 24 +
                            x2 * (-1.0 / 720 +
                                  x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800 +
                                                            x2 * (1.0 / 479001600.0 +
                                                                  x2 * (-1.0 / 87178291200.0)))))));
  } else {
    m = {std::sin(x), std::cos(x)};
  }
  return {a.s * m.c + a.c * m.s, a.c * m.c - a.s * m.s};
}

DrawnLinePoles::DrawnLinePoles(const Obs& record)
    : two_dips_(record.kind == truedip::RecordCase::two_dips),
      readings_{of(record.dipa1), of(record.azimuth1),
                two_dips_ ? of(record.dipa2) : of(record.azimuth2),
                two_dips_ ? of(record.azimuth2) : SinCos{}} {}

Vec3 DrawnLinePoles::pole(const std::array<double, 4>& moves) const {
  const SinCos a1 = moved(readings_[0], moves[0]);
  const SinCos t1 = moved(readings_[1], moves[1]);
  const Vec3 first{t1.s * a1.c, t1.c * a1.c, a1.s};
  if (!two_dips_) {
    const SinCos strike = moved(readings_[2], moves[2]);
    return cross(first, Vec3{strike.s, strike.c, 0.0});
  }
  const SinCos a2 = moved(readings_[2], moves[2]);
  const SinCos t2 = moved(readings_[3], moves[3]);
  return cross(first, Vec3{t2.s * a2.c, t2.c * a2.c, a2.s});
}

}  // namespace kvx::orient::uncertainty_parts
