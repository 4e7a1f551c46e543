// The 95% ranges of a plane's dip and dip direction: the extremes over its
// region's outline (region.h: attitude_range).
#include <algorithm>
#include <array>
#include <cmath>

#include "orient/uncertainty/region.h"
#include "truedip/angle_math.h"

namespace kvx::orient {

namespace {

Vec3 combine(double a, const Vec3& x, double b, const Vec3& y) {
  return {a * x.e + b * y.e, a * x.n + b * y.n, a * x.d + b * y.d};
}

double dip_of(const Vec3& p) { return degrees(std::acos(std::clamp(p.d, -1.0, 1.0))); }
double direction_of(const Vec3& p) { return degrees(std::atan2(-p.e, -p.n)); }

// The series of cos r and sin r / r in s = r^2: (-1)^i / (2i)! and
// (-1)^i / (2i + 1)!.
constexpr int kTerms = 10;
constexpr std::array<double, kTerms> kCos = [] {
  std::array<double, kTerms> c{};
  double f = 1.0;
  for (int i = 0; i < kTerms; ++i) {
    if (i > 0) f *= -1.0 / ((2.0 * i - 1.0) * (2.0 * i));
    c[static_cast<std::size_t>(i)] = f;
  }
  return c;
}();
constexpr std::array<double, kTerms> kSinc = [] {
  std::array<double, kTerms> c{};
  double f = 1.0;
  for (int i = 0; i < kTerms; ++i) {
    if (i > 0) f *= -1.0 / ((2.0 * i) * (2.0 * i + 1.0));
    c[static_cast<std::size_t>(i)] = f;
  }
  return c;
}();

// The outline's point at t and its first two derivatives in t: q(t) =
// cos r p + (sin r / r) z, z = A cos t M + B sin t N, r = |z| (region.h:
// region_outline), from cos t and sin t.
struct OutlinePoint {
  Vec3 q, q1, q2;
};

class Outline {
 public:
  explicit Outline(const PoleRegion& region)
      : p_(region.pole),
        m_(region.major_axis),
        n_(region.minor_axis),
        a_(radians(region.major)),
        b_(radians(region.minor)) {}

  double a() const { return a_; }
  double b() const { return b_; }

  // In s = r^2, cos r = C(s) and sin r / r = D(s) by their series (to
  // s^9: to 45 degrees, the widest region, the next terms are below
  // 1e-20), with C' = -D / 2 and the derivatives of D as series
  // of their own, so that no root, sine or cosine is taken.
  OutlinePoint at(double c, double s) const {
    const Vec3 z = combine(a_ * c, m_, b_ * s, n_);
    const Vec3 z1 = combine(-a_ * s, m_, b_ * c, n_);
    const double k = b_ * b_ - a_ * a_;
    const double r2 = a_ * a_ * c * c + b_ * b_ * s * s;
    const double s1 = 2.0 * k * c * s;
    const double s2 = 2.0 * k * (c * c - s * s);
    double cv = 0.0, d = 0.0, d1 = 0.0, d2 = 0.0;
    for (std::size_t i = kTerms; i-- > 0;) {
      const double power = static_cast<double>(i);
      cv = cv * r2 + kCos[i];
      d = d * r2 + kSinc[i];
      if (i >= 1) d1 = d1 * r2 + power * kSinc[i];
      if (i >= 2) d2 = d2 * r2 + power * (power - 1.0) * kSinc[i];
    }
    const double c1 = -d / 2.0;   // dC/ds
    const double c2 = -d1 / 2.0;  // d2C/ds2
    OutlinePoint o;
    o.q = combine(cv, p_, d, z);
    // q' = C' s' p + D' s' z + D z'
    o.q1 = combine(c1 * s1, p_, d1 * s1, z);
    o.q1 = combine(1.0, o.q1, d, z1);
    // q'' = (C'' s'^2 + C' s'') p + (D'' s'^2 + D' s'' - D) z + 2 D' s' z'
    o.q2 = combine(c2 * s1 * s1 + c1 * s2, p_, d2 * s1 * s1 + d1 * s2 - d, z);
    o.q2 = combine(1.0, o.q2, 2.0 * d1 * s1, z1);
    return o;
  }

 private:
  Vec3 p_, m_, n_;
  double a_, b_;
};

// Newton's steps to where a function of the outline is stationary, from
// (c, s) = (cos t, sin t): slope(o) is its derivative in t and curve(o)
// the derivative of that. Each step turns (c, s) by its own angle (the
// sine and cosine by their series: the steps are small). Once a step is
// under 1e-4 radians the next would be under about 1e-8 (Newton's steps
// square their error), which moves the extreme's value by under 1e-16:
// the point then is the last one moved by the step, its q by the Taylor
// series of the last evaluation. False when it does not settle within six steps, or settles
// where the function does not turn the way `maximum` asks.
template <class Slope, class Curve>
bool settle(const Outline& outline, double& c, double& s, bool maximum, Slope slope, Curve curve,
            Vec3& q) {
  for (int step = 0; step < 6; ++step) {
    const OutlinePoint o = outline.at(c, s);
    const double g1 = slope(o);
    const double g2 = curve(o);
    if (g2 == 0.0) return false;
    const double dt = -g1 / g2;
    if (!(std::fabs(dt) < 0.5)) return false;
    const double dt2 = dt * dt;
    const double sd = dt * (1.0 - dt2 / 6.0 * (1.0 - dt2 / 20.0 * (1.0 - dt2 / 42.0)));
    const double cd = 1.0 - dt2 / 2.0 * (1.0 - dt2 / 12.0 * (1.0 - dt2 / 30.0));
    const double c2 = c * cd - s * sd;
    s = s * cd + c * sd;
    c = c2;
    if (std::fabs(dt) < 1e-4) {
      q = combine(1.0, combine(1.0, o.q, dt, o.q1), 0.5 * dt2, o.q2);
      return maximum ? g2 < 0.0 : g2 > 0.0;
    }
  }
  return false;
}

// The extremes of the outline by sampling it: count points (region_outline).
void sampled_extremes(const PoleRegion& region, int count, AttitudeRange& r, double& below,
                      double& above) {
  const double centre_direction = direction_of(region.pole);
  for (const Vec3& p : region_outline(region, count)) {
    const double dip = dip_of(p);
    r.dip_low = std::min(r.dip_low, dip);
    r.dip_high = std::max(r.dip_high, dip);
    const double turn =
        truedip::reduce_angle(direction_of(p) - centre_direction + 180.0, 360.0) - 180.0;
    below = std::min(below, turn);
    above = std::max(above, turn);
  }
}

// The extremes where they are stationary, each searched from where the
// outline's first-order term puts it: the points of the ellipse farthest
// along the tangent direction in which the dip (or the dip direction)
// grows.
// The extremes where they are stationary, each searched from the best of
// 12 points of the outline's second-order model (cos r and sin r / r by
// their first two terms), refined by the parabola through it and its two
// neighbours, where the search settles in a step or two.
class Extremes {
 public:
  explicit Extremes(const PoleRegion& region) : region_(region), outline_(region) {
    const Vec3& p = region.pole;
    h_ = std::hypot(p.e, p.n);
    de_ = h_ > 0.0 ? -p.e / h_ : 0.0;
    dn_ = h_ > 0.0 ? -p.n / h_ : 1.0;
  }
  bool usable() const { return outline_.b() > 1e-6 * outline_.a(); }

  // The outline's points of the least and the greatest dip (the greatest
  // and least down component).
  bool dips(Vec3& least_dip, Vec3& most_dip) const {
    const Vec3& p = region_.pole;
    const double md = region_.major_axis.d;
    const double nd = region_.minor_axis.d;
    const double a = outline_.a();
    const double b = outline_.b();
    Starts st = starts([&](double ct, double sn) {
      const double r2 = a * a * ct * ct + b * b * sn * sn;
      return p.d * (1.0 - r2 / 2.0) + (1.0 - r2 / 6.0) * (a * ct * md + b * sn * nd);
    });
    auto slope = [](const OutlinePoint& o) { return o.q1.d; };
    auto curve = [](const OutlinePoint& o) { return o.q2.d; };
    return settle(outline_, st.high_c, st.high_s, true, slope, curve, least_dip) &&
           settle(outline_, st.low_c, st.low_s, false, slope, curve, most_dip);
  }
  // The greatest and least turns of the dip direction over the outline from
  // the centre's, degrees: atan2(x, y) in the centre's dip direction's
  // frame, stationary where x' y - x y' is 0, whose derivative there,
  // x'' y - x y'', has the sign of the turn's curvature. The model's
  // points are compared by x / y while every y > 0 (turns within 90
  // degrees), else by atan2 (a region close about the vertical).
  bool turns(double& most, double& least) const {
    const double xm = x_of(region_.major_axis);
    const double xn = x_of(region_.minor_axis);
    const double ym = y_of(region_.major_axis);
    const double yn = y_of(region_.minor_axis);
    const double a = outline_.a();
    const double b = outline_.b();
    bool ahead = true;
    auto model = [&](double ct, double sn, double& x, double& y) {
      const double r2 = a * a * ct * ct + b * b * sn * sn;
      x = a * ct * xm + b * sn * xn;
      y = h_ * (1.0 - r2 / 3.0) + a * ct * ym + b * sn * yn;
    };
    Starts st = starts([&](double ct, double sn) {
      double x, y;
      model(ct, sn, x, y);
      if (!(y > 0.0)) ahead = false;
      return x / y;
    });
    if (!ahead) {
      st = starts([&](double ct, double sn) {
        double x, y;
        model(ct, sn, x, y);
        return std::atan2(x, y);
      });
    }
    auto slope = [&](const OutlinePoint& o) {
      return x_of(o.q1) * y_of(o.q) - x_of(o.q) * y_of(o.q1);
    };
    auto curve = [&](const OutlinePoint& o) {
      return x_of(o.q2) * y_of(o.q) - x_of(o.q) * y_of(o.q2);
    };
    Vec3 q_most, q_least;
    if (!settle(outline_, st.high_c, st.high_s, true, slope, curve, q_most) ||
        !settle(outline_, st.low_c, st.low_s, false, slope, curve, q_least)) {
      return false;
    }
    most = degrees(std::atan2(x_of(q_most), y_of(q_most)));
    least = degrees(std::atan2(x_of(q_least), y_of(q_least)));
    return true;
  }

 private:
  double x_of(const Vec3& v) const { return -v.e * dn_ + v.n * de_; }
  double y_of(const Vec3& v) const { return -v.e * de_ - v.n * dn_; }

  // Where the searches start: the greatest and least of 12 points of the
  // model, each moved to the vertex of the parabola through it and its
  // neighbours.
  struct Starts {
    double high_c, high_s, low_c, low_s;
  };
  template <class Model>
  static Starts starts(Model model) {
    constexpr int kPoints = 12;
    double values[kPoints];
    int high = 0;
    int low = 0;
    for (int k = 0; k < kPoints; ++k) {
      values[k] =
          model(kCircle[static_cast<std::size_t>(k)][0], kCircle[static_cast<std::size_t>(k)][1]);
      if (values[k] > values[high]) high = k;
      if (values[k] < values[low]) low = k;
    }
    auto vertex = [&](int best, double& c, double& s) {
      const double before = values[(best + kPoints - 1) % kPoints];
      const double at = values[best];
      const double after = values[(best + 1) % kPoints];
      const double bend = before - 2.0 * at + after;
      const double shift = bend != 0.0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0;
      const double t = 2.0 * kPi * (best + shift) / kPoints;
      c = std::cos(t);
      s = std::sin(t);
    };
    Starts st{};
    vertex(high, st.high_c, st.high_s);
    vertex(low, st.low_c, st.low_s);
    return st;
  }
  static inline const std::array<std::array<double, 2>, 12> kCircle = [] {
    std::array<std::array<double, 2>, 12> k{};
    for (int i = 0; i < 12; ++i)
      k[static_cast<std::size_t>(i)] = {std::cos(2.0 * kPi * i / 12.0),
                                        std::sin(2.0 * kPi * i / 12.0)};
    return k;
  }();

  const PoleRegion& region_;
  Outline outline_;
  double h_ = 0.0;
  double de_ = 0.0;
  double dn_ = 1.0;
};

}  // namespace

// Where a search settles, it finds the extreme itself (to the last digits);
// else 720 points of the outline decide, as they did for every region. Measured
// against the 720 points for every record (callgrind, the uncertainty
// table of 100,000 field records): about 70,000 -> 5,371 instructions a
// row; within 1e-6 degrees of a search of each outline of its own
// (tests/orient/uncertainty/closed_form_test.cpp).
AttitudeRange attitude_range(const PoleRegion& region) {
  // The dip and dip direction of a pole followed continuously from the
  // centre: past the primitive the dip exceeds 90 (the plane overturned)
  // and the dip direction goes on without turning by 180.
  const double centre_direction = direction_of(region.pole);
  AttitudeRange r;
  r.dip_low = r.dip_high = dip_of(region.pole);
  double below = 0.0;
  double above = 0.0;
  // A region holding the vertical: every dip direction, the dip from 0.
  const Vec3 down{0.0, 0.0, 1.0};
  const double c = dot(down, region.pole);
  const double angle = std::acos(std::clamp(c, -1.0, 1.0));
  bool vertical = angle == 0.0;
  if (!vertical && region.major > 0.0 && region.minor > 0.0) {
    const Vec3 t = combine(1.0, down, -c, region.pole);
    const double len = std::sqrt(dot(t, t));
    const double x = degrees(angle) * dot(t, region.major_axis) / len / region.major;
    const double y = degrees(angle) * dot(t, region.minor_axis) / len / region.minor;
    vertical = x * x + y * y <= 1.0;
  }
  const Extremes extremes(region);
  const bool search = region.major <= kWidestRegion && extremes.usable() && angle > 0.0;
  Vec3 least, most;
  double turned_least = 0.0;
  double turned_most = 0.0;
  if (vertical) {
    if (search && extremes.dips(least, most)) {
      r.dip_high = std::max(r.dip_high, dip_of(most));
    } else {
      sampled_extremes(region, 720, r, below, above);
    }
    r.dip_low = 0.0;
    r.dip_high = std::min(r.dip_high, 90.0);
    r.dip_direction_low = 0.0;
    r.dip_direction_high = 360.0;
    return r;
  }
  if (search && extremes.dips(least, most) && extremes.turns(turned_most, turned_least)) {
    r.dip_low = std::min(r.dip_low, dip_of(least));
    r.dip_high = std::max(r.dip_high, dip_of(most));
    below = std::min(below, turned_least);
    above = std::max(above, turned_most);
  } else {
    sampled_extremes(region, 720, r, below, above);
  }
  r.dip_high = std::min(r.dip_high, 90.0);
  auto azimuth = [](double a) { return truedip::reduce_angle(a, 360.0); };
  r.dip_direction_low = azimuth(centre_direction + below);
  r.dip_direction_high = azimuth(centre_direction + above);
  return r;
}

}  // namespace kvx::orient
