// The 95% ranges of a plane's dip and dip direction: the extremes over its
// region's outline (region.h: attitude_range).
#include <algorithm>
#include <array>
#include <cmath>

#include "orient/uncertainty/reduced_angle.h"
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
// (-1)^i / (2i + 1)!, and those of the first two derivatives of the second
// (each term's coefficient times its power, and times the power less one).
constexpr std::size_t kTerms = 10;
constexpr std::array<double, kTerms> kCos = [] {
  std::array<double, kTerms> c{};
  double f = 1.0;
  for (std::size_t i = 0; i < kTerms; ++i) {
    if (i > 0) f *= -1.0 / ((2.0 * static_cast<double>(i) - 1.0) * (2.0 * static_cast<double>(i)));
    c[i] = f;
  }
  return c;
}();
constexpr std::array<double, kTerms> kSinc = [] {
  std::array<double, kTerms> c{};
  double f = 1.0;
  for (std::size_t i = 0; i < kTerms; ++i) {
    if (i > 0) f *= -1.0 / ((2.0 * static_cast<double>(i)) * (2.0 * static_cast<double>(i) + 1.0));
    c[i] = f;
  }
  return c;
}();
constexpr std::array<double, kTerms> kSinc1 = [] {
  std::array<double, kTerms> c{};
  for (std::size_t i = 0; i < kTerms; ++i) c[i] = static_cast<double>(i) * kSinc[i];
  return c;
}();
constexpr std::array<double, kTerms> kSinc2 = [] {
  std::array<double, kTerms> c{};
  for (std::size_t i = 1; i < kTerms; ++i) {
    c[i] = static_cast<double>(i) * (static_cast<double>(i) - 1.0) * kSinc[i];
  }
  return c;
}();

// The terms the series need where s is at most a^2, the major semi-axis
// squared: the fewest whose first term left out, n(n - 1) s^n / (2n + 1)!
// (the second derivative's, which enters times ds/dt squared, at most s^2)
// or s^n / (2n)!, is under 1e-18. Five to 3.9 degrees, six to 8.9, ten
// (1e-21 at 45 degrees, the widest region) for all.
std::size_t terms_for(double s) {
  static const std::array<double, kTerms + 1> kLimit = [] {
    std::array<double, kTerms + 1> limit{};
    for (std::size_t n = 4; n <= kTerms; ++n) {
      const double m = static_cast<double>(n);
      const double bound = 1e-18 / std::fabs(kCos[n - 1]) / (2.0 * m - 1.0) / (2.0 * m) /
                           std::max(1.0, m * (m - 1.0) / (2.0 * m + 1.0));
      limit[n] = std::pow(bound, 1.0 / m);
    }
    return limit;
  }();
  for (std::size_t n = 4; n < kTerms; ++n) {
    if (s <= kLimit[n]) return n;
  }
  return kTerms;
}

// A point of the outline (region.h: region_outline) at t, as q(t) = C p +
// D z, z = A cos t M + B sin t N, C = cos r, D = sin r / r, r = |z|, with
// what the derivatives of a function of it need: in s = r^2, C and D by
// their series, C' = -D / 2 and the derivatives of D by series of their
// own, so that no root, sine or cosine is taken; s1 and s2 the first two
// derivatives of s in t.
struct OutlinePoint {
  double c, s;    // cos t, sin t
  double cr, d;   // C, D
  double d1, d2;  // dD/ds, d2D/ds2
  double s1, s2;  // ds/dt, d2s/dt2
};

// The component of the outline's points along one direction w, and its
// first two derivatives in t: w.q = C w.p + D (A cos t w.M + B sin t w.N),
// from w.p, A w.M and B w.N.
struct Along {
  double p, m, n;
};
struct Jet {
  double v, v1, v2;
  // The value a step dt on, by the Taylor series.
  double at(double dt) const { return v + dt * v1 + 0.5 * dt * dt * v2; }
};
[[gnu::always_inline]] inline Jet jet(const OutlinePoint& o, const Along& w) {
  const double l = o.c * w.m + o.s * w.n;
  const double l1 = o.c * w.n - o.s * w.m;
  const double c1 = -o.d / 2.0;   // dC/ds
  const double c2 = -o.d1 / 2.0;  // d2C/ds2
  // q' = C' s' p + D' s' z + D z'
  // q'' = (C'' s'^2 + C' s'') p + (D'' s'^2 + D' s'' - D) z + 2 D' s' z'
  return {o.cr * w.p + o.d * l, (c1 * w.p + o.d1 * l) * o.s1 + o.d * l1,
          (c2 * o.s1 * o.s1 + c1 * o.s2) * w.p + (o.d2 * o.s1 * o.s1 + o.d1 * o.s2 - o.d) * l +
              2.0 * o.d1 * o.s1 * l1};
}

class Outline {
 public:
  explicit Outline(const PoleRegion& region)
      : a_(radians(region.major)),
        b_(radians(region.minor)),
        k_(b_ * b_ - a_ * a_),
        terms_(terms_for(a_ * a_)) {}

  double a() const { return a_; }
  double b() const { return b_; }
  // A direction's component: w.p, A w.M, B w.N.
  Along along(double p, double m, double n) const { return {p, a_ * m, b_ * n}; }

  OutlinePoint at(double c, double s) const {
    const double r2 = a_ * a_ * c * c + b_ * b_ * s * s;
    double cv = 0.0, d = 0.0, d1 = 0.0, d2 = 0.0;
    for (std::size_t i = terms_ - 1; i >= 2; --i) {
      cv = cv * r2 + kCos[i];
      d = d * r2 + kSinc[i];
      d1 = d1 * r2 + kSinc1[i];
      d2 = d2 * r2 + kSinc2[i];
    }
    cv = (cv * r2 + kCos[1]) * r2 + kCos[0];
    d1 = d1 * r2 + kSinc1[1];
    d = (d * r2 + kSinc[1]) * r2 + kSinc[0];
    return {c, s, cv, d, d1, d2, 2.0 * k_ * c * s, 2.0 * k_ * (c * c - s * s)};
  }
  // The same by the series' first two terms: a model good to s^2, for a
  // first step.
  OutlinePoint model_at(double c, double s) const {
    const double r2 = a_ * a_ * c * c + b_ * b_ * s * s;
    return {c,          s,   1.0 - r2 / 2.0,   1.0 - r2 / 6.0,
            -1.0 / 6.0, 0.0, 2.0 * k_ * c * s, 2.0 * k_ * (c * c - s * s)};
  }

 private:
  double a_, b_, k_;
  std::size_t terms_;
};

// (c, s) = (cos t, sin t) turned by dt (the sine and cosine by their
// series: the steps are small).
void turn_by(double& c, double& s, double dt) {
  const double dt2 = dt * dt;
  const double sd = dt * (1.0 - dt2 / 6.0 * (1.0 - dt2 / 20.0 * (1.0 - dt2 / 42.0)));
  const double cd = 1.0 - dt2 / 2.0 * (1.0 - dt2 / 12.0 * (1.0 - dt2 / 30.0));
  const double c2 = c * cd - s * sd;
  s = s * cd + c * sd;
  c = c2;
}

// The arc tangent of x / y, radians, for y > 0: by its series while |x| is
// under a tenth of y (the first term left out, t^19 / 19, under 6e-21),
// which the turns of the dip direction over a region mostly are.
constexpr std::array<double, 9> kAtan = [] {
  std::array<double, 9> c{};
  for (std::size_t k = 0; k < c.size(); ++k) {
    c[k] = (k % 2 == 0 ? 1.0 : -1.0) / (2.0 * static_cast<double>(k) + 1.0);
  }
  return c;
}();
double turn_angle(double x, double y) {
  if (!(y > 0.0) || !(std::fabs(x) < 0.1 * y)) return std::atan2(x, y);
  const double t = x / y;
  const double t2 = t * t;
  double sum = 0.0;
  for (std::size_t k = kAtan.size(); k-- > 0;) sum = sum * t2 + kAtan[k];
  return t * sum;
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

// The extremes where they are stationary. Each search starts where the
// outline's first-order term puts the extreme (the point of the ellipse
// farthest along the tangent direction in which the function grows), where
// the terms of second order bend it too little to move it far: the search
// then settles in two or three steps. Elsewhere (a region wide against its
// distance from the vertical, or long where the first-order term is flat)
// from the best of 12 points of the outline's second-order model (cos r
// and sin r / r by their first two terms), refined by the parabola through
// it and its two neighbours.
class Extremes {
 public:
  explicit Extremes(const PoleRegion& region) : outline_(region) {
    const Vec3& p = region.pole;
    h_ = std::sqrt(p.e * p.e + p.n * p.n);
    de_ = h_ > 0.0 ? -p.e / h_ : 0.0;
    dn_ = h_ > 0.0 ? -p.n / h_ : 1.0;
    const Vec3& m = region.major_axis;
    const Vec3& n = region.minor_axis;
    down_ = outline_.along(p.d, m.d, n.d);
    x_ = outline_.along(x_of(p), x_of(m), x_of(n));
    y_ = outline_.along(y_of(p), y_of(m), y_of(n));
  }
  bool usable() const { return outline_.b() > 1e-6 * outline_.a(); }

  // The least and greatest dip over the outline and, with `turns`, the
  // greatest and least turns of the dip direction from the centre's
  // (degrees), or false where a search does not settle.
  //
  // The dips are the greatest and least down component. The turns are
  // atan2(x, y) in the centre's dip direction's frame, stationary where
  // x' y - x y' is 0, whose derivative there, x'' y - x y'', has the sign
  // of the turn's curvature.
  //
  // Each is found by Newton's steps to where it is stationary in t, the
  // point turned by each step dt: the first step on the outline's
  // second-order model, which leaves the point within about the cube of
  // the start's error and the model's s^3 of the extreme, so that the
  // outline itself is mostly measured once. Once a step is under 1e-3
  // radians the search stops: the point is the last one measured moved by
  // dt (Newton's step leaves it within about dt^2 of the extreme, where
  // the value is stationary), its values by their Taylor series to dt^2
  // (Jet::at), in error by about f''' dt^3 / 6: under 2e-10 of the
  // function's range, and far less for these, nearly sinusoids of t
  // (f''' = -f' for those, 0 at the extreme). A search fails when it does
  // not settle within six steps, or settles where the function does not
  // turn the way it should. The searches go in step, each with its own
  // arithmetic as it would alone, so that one's wait for its series
  // overlaps the others' in the processor.
  bool search(bool turns, std::array<double, 4>& found) const {
    const Starts d = dip_starts();
    std::array<double, 4> c{d.high_c, d.low_c, 0.0, 0.0};
    std::array<double, 4> s{d.high_s, d.low_s, 0.0, 0.0};
    const std::size_t lanes = turns ? 4 : 2;
    if (turns) {
      const Starts t = turn_starts();
      c[2] = t.high_c;
      c[3] = t.low_c;
      s[2] = t.high_s;
      s[3] = t.low_s;
    }
    // Lanes 0 and 2 seek a greatest value, 1 and 3 a least.
    std::array<Jet, 4> j{}, x{}, y{};
    std::array<double, 4> g1{}, g2{}, dt{};
    auto measure = [&](std::size_t i, const OutlinePoint& o) {
      if (i < 2) {
        j[i] = jet(o, down_);
        g1[i] = j[i].v1;
        g2[i] = j[i].v2;
      } else {
        x[i] = jet(o, x_);
        y[i] = jet(o, y_);
        g1[i] = x[i].v1 * y[i].v - x[i].v * y[i].v1;
        g2[i] = x[i].v2 * y[i].v - x[i].v * y[i].v2;
      }
    };
    for (std::size_t i = 0; i < lanes; ++i) measure(i, outline_.model_at(c[i], s[i]));
    for (std::size_t i = 0; i < lanes; ++i) {
      if (g2[i] != 0.0 && std::fabs(g1[i]) < 0.5 * std::fabs(g2[i])) {
        turn_by(c[i], s[i], -g1[i] / g2[i]);
      }
    }
    unsigned open = (1u << lanes) - 1;
    for (int step = 0; step < 6 && open != 0; ++step) {
      for (std::size_t i = 0; i < lanes; ++i) {
        if ((open >> i & 1u) != 0) measure(i, outline_.at(c[i], s[i]));
      }
      for (std::size_t i = 0; i < lanes; ++i) {
        if ((open >> i & 1u) == 0) continue;
        if (g2[i] == 0.0) return false;
        dt[i] = -g1[i] / g2[i];
        if (!(std::fabs(dt[i]) < 0.5)) return false;
        if (std::fabs(dt[i]) < 1e-3) {
          if (!(i % 2 == 0 ? g2[i] < 0.0 : g2[i] > 0.0)) return false;
          open &= ~(1u << i);
        } else {
          turn_by(c[i], s[i], dt[i]);
        }
      }
    }
    if (open != 0) return false;
    for (std::size_t i = 0; i < 2; ++i) {
      found[i] = degrees(std::acos(std::clamp(j[i].at(dt[i]), -1.0, 1.0)));
    }
    for (std::size_t i = 2; i < lanes; ++i) {
      found[i] = degrees(turn_angle(x[i].at(dt[i]), y[i].at(dt[i])));
    }
    return true;
  }

 private:
  double x_of(const Vec3& v) const { return -v.e * dn_ + v.n * de_; }
  double y_of(const Vec3& v) const { return -v.e * de_ - v.n * dn_; }

  // Where the searches start: the greatest at (c, s), the least opposite.
  struct Starts {
    double high_c, high_s, low_c, low_s;
  };
  static Starts opposite(double c, double s) { return {c, s, -c, -s}; }

  // The dips' first-order term A cos t M.d + B sin t N.d, of amplitude g,
  // and the bound of the others' slope in t: |ds/dt| <= A^2 - B^2 times
  // |dC/ds| p.d + |dD/ds| g <= p.d / 2 + g / 6.
  Starts dip_starts() const {
    const double g = std::sqrt(down_.m * down_.m + down_.n * down_.n);
    const double k = outline_.a() * outline_.a() - outline_.b() * outline_.b();
    if (g > 0.0 && k * (std::fabs(down_.p) / 2.0 + g / 6.0) < 0.25 * g) {
      return opposite(down_.m / g, down_.n / g);
    }
    const double a = outline_.a();
    const double b = outline_.b();
    return starts([&](double ct, double sn) {
      const double r2 = a * a * ct * ct + b * b * sn * sn;
      return down_.p * (1.0 - r2 / 2.0) + (1.0 - r2 / 6.0) * (ct * down_.m + sn * down_.n);
    });
  }
  // The turns' first-order start, the greatest x, while the outline's y is
  // under a quarter of the centre's; else the model's points, compared by
  // x / y while every y > 0 (turns within 90 degrees), else by atan2 (a
  // region close about the vertical).
  Starts turn_starts() const {
    const double gx = std::sqrt(x_.m * x_.m + x_.n * x_.n);
    const double gy = std::sqrt(y_.m * y_.m + y_.n * y_.n);
    if (gx > 0.0 && gy < 0.25 * h_) return opposite(x_.m / gx, x_.n / gx);
    return model_starts();
  }

  Starts model_starts() const {
    const double a = outline_.a();
    const double b = outline_.b();
    bool ahead = true;
    auto model = [&](double ct, double sn, double& x, double& y) {
      const double r2 = a * a * ct * ct + b * b * sn * sn;
      x = ct * x_.m + sn * x_.n;
      y = h_ * (1.0 - r2 / 3.0) + ct * y_.m + sn * y_.n;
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
    return st;
  }

  // The greatest and least of 12 points of the model, each moved to the
  // vertex of the parabola through it and its neighbours.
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

  Outline outline_;
  double h_ = 0.0;
  double de_ = 0.0;
  double dn_ = 1.0;
  Along down_{}, x_{}, y_{};  // the down component; the turn's x and y
};

}  // namespace

// Where a search settles, it finds the extreme itself (to the last digits);
// else 720 points of the outline decide, as they did for every region.
// Measured against the 720 points for every record (callgrind, the
// uncertainty table of 100,000 field records): about 70,000 -> 5,371
// instructions a row with the searches from the model's points, -> 2,445
// with the first-order starts, a first step on the model, the series cut
// to the terms the region needs, the outline's components taken one at a
// time and the four searches in step (838 -> 344 ns a region,
// BM_AttitudeRange; the table of a million records unchanged to its last
// byte); within 1e-6 degrees of a search of each outline of its own
// (tests/orient/uncertainty/closed_form_test.cpp).
AttitudeRange attitude_range(const PoleRegion& region) {
  // The dip and dip direction of a pole followed continuously from the
  // centre: past the primitive the dip exceeds 90 (the plane overturned)
  // and the dip direction goes on without turning by 180.
  const double centre_direction = direction_of(region.pole);
  // The centre's dip, radians: its angle from the vertical.
  const double c = region.pole.d;
  const double angle = std::acos(std::clamp(c, -1.0, 1.0));
  AttitudeRange r;
  r.dip_low = r.dip_high = degrees(angle);
  double below = 0.0;
  double above = 0.0;
  // A region holding the vertical: every dip direction, the dip from 0.
  const Vec3 down{0.0, 0.0, 1.0};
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
  // The least and greatest dip, the greatest and least turn.
  std::array<double, 4> found{};
  if (vertical) {
    if (search && extremes.search(false, found)) {
      r.dip_high = std::max(r.dip_high, found[1]);
    } else {
      sampled_extremes(region, 720, r, below, above);
    }
    r.dip_low = 0.0;
    r.dip_high = std::min(r.dip_high, 90.0);
    r.dip_direction_low = 0.0;
    r.dip_direction_high = 360.0;
    return r;
  }
  if (search && extremes.search(true, found)) {
    r.dip_low = std::min(r.dip_low, found[0]);
    r.dip_high = std::max(r.dip_high, found[1]);
    below = std::min(below, found[3]);
    above = std::max(above, found[2]);
  } else {
    sampled_extremes(region, 720, r, below, above);
  }
  r.dip_high = std::min(r.dip_high, 90.0);
  auto azimuth = [](double a) { return uncertainty_parts::reduced_angle(a, 360.0); };
  r.dip_direction_low = azimuth(centre_direction + below);
  r.dip_direction_high = azimuth(centre_direction + above);
  return r;
}

}  // namespace kvx::orient
