#include "orient/line_chances.h"

#include <array>
#include <cmath>

#include "orient/probability.h"

namespace kvx::orient {

namespace {

// Beyond this many standard deviations a normal margin is taken as certain
// (the chance on its other side is under 3e-7).
constexpr double kCertain = 5.0;

}  // namespace

namespace {

// The margins a . l - c of the half-spaces of a line of intersection, to
// first order in the four standardised errors of its two poles: the mean
// and the coefficients of each error.
struct Margin {
  double mean = 0.0;
  std::array<double, 4> k{};
  double sd() const { return std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2] + k[3] * k[3]); }
};

class Linearised {
 public:
  Linearised(const Vec3& line, double cross, const PoleSpread& a, const PoleSpread& b) : l_(line) {
    // The cross product's change from each error: d(na x nb) = dna x nb +
    // na x dnb, dna = sd t for each tangent axis t.
    const Vec3 w[4] = {scaled(orient::cross(a.major_axis, b.pole), a.major_sd),
                       scaled(orient::cross(a.minor_axis, b.pole), a.minor_sd),
                       scaled(orient::cross(a.pole, b.major_axis), b.major_sd),
                       scaled(orient::cross(a.pole, b.minor_axis), b.minor_sd)};
    for (std::size_t i = 0; i < 4; ++i) {
      w_[i] = w[i];
      along_[i] = dot(line, w[i]);
    }
    inverse_ = 1.0 / cross;
  }
  Margin margin(const SlopeTests::HalfSpace& h) const {
    Margin m;
    const double al = dot(h.a, l_);
    m.mean = al - h.c;
    // The line's change is the cross product's less its part along the
    // line, over the cross product's length.
    for (std::size_t i = 0; i < 4; ++i) m.k[i] = (dot(h.a, w_[i]) - al * along_[i]) * inverse_;
    return m;
  }

 private:
  static Vec3 scaled(const Vec3& v, double s) { return {v.e * s, v.n * s, v.d * s}; }
  Vec3 l_;
  std::array<Vec3, 4> w_{};
  std::array<double, 4> along_{};
  double inverse_ = 0.0;
};

// P(both margins >= 0) of jointly normal margins.
double both(const Margin& x, const Margin& y) {
  const double sx = x.sd();
  const double sy = y.sd();
  // A margin without spread, or one far from 0, is certain either way.
  auto settled = [](double mean, double sd, bool& certain) {
    certain = !(sd > 0.0) || std::fabs(mean) > kCertain * sd;
    return certain ? (mean >= 0.0 ? 1.0 : 0.0) : 0.0;
  };
  bool cx = false;
  bool cy = false;
  const double px = settled(x.mean, sx, cx);
  const double py = settled(y.mean, sy, cy);
  if ((cx && px == 0.0) || (cy && py == 0.0)) return 0.0;
  if (cx && cy) return 1.0;
  if (cx) return normal_cdf(y.mean / sy);
  if (cy) return normal_cdf(x.mean / sx);
  double r = 0.0;
  for (std::size_t i = 0; i < 4; ++i) r += x.k[i] * y.k[i];
  return bivariate_normal_cdf(x.mean / sx, y.mean / sy, r / (sx * sy));
}

}  // namespace

LineChances line_chances(const SlopeTests& tests, const Vec3& line, double cross,
                         const PoleSpread& a, const PoleSpread& b) {
  // A bound of every margin's standard deviation: each of the four errors
  // moves the cross product by at most its own size (the poles and axes are
  // unit vectors), the line by that over the cross product's length, and
  // a margin (a unit vector's product with the line) by no more. A margin
  // farther than kCertain such bounds from 0 is certain, and a mode all of
  // whose margins are needs no more.
  const double bound = std::sqrt(a.major_sd * a.major_sd + a.minor_sd * a.minor_sd +
                                 b.major_sd * b.major_sd + b.minor_sd * b.minor_sd) /
                       cross;
  auto settled = [&](const SlopeTests::HalfSpace& h, bool& holds) {
    const double m = dot(h.a, line) - h.c;
    holds = m >= 0.0;
    return std::fabs(m) > kCertain * bound;
  };
  LineChances out;
  bool quick = true;
  {
    const auto& wedge = tests.wedge_zone();
    bool h1 = false;
    bool h2 = false;
    const bool s1 = settled(wedge[0], h1);
    const bool s2 = settled(wedge[1], h2);
    if ((s1 && !h1) || (s2 && !h2)) {
      out.wedge = 0.0;
    } else if (s1 && s2) {
      out.wedge = 1.0;
    } else {
      quick = false;
    }
  }
  if (quick && tests.settings().limits == LateralLimits::straight) {
    int count = 0;
    const auto& sector = tests.toppling_zone(count);
    bool h1 = false;
    bool h2 = true;
    const bool s1 = settled(sector[0], h1);
    const bool s2 = count == 1 || settled(sector[1], h2);
    if ((s1 && !h1) || (s2 && !h2)) {
      out.direct = 0.0;
      return out;
    }
    if (s1 && s2) {
      out.direct = 1.0;
      return out;
    }
  }
  const Linearised lin(line, cross, a, b);
  const auto& wedge = tests.wedge_zone();
  out.wedge = both(lin.margin(wedge[0]), lin.margin(wedge[1]));
  if (tests.settings().limits == LateralLimits::curved) {
    // |l . m| <= s and l into the face: the band's two edges.
    const SlopeTests::HalfSpace band = tests.band();
    const Vec3 minus{-band.a.e, -band.a.n, -band.a.d};
    const Margin into = lin.margin({tests.into_face(), 0.0});
    const double inside = both(lin.margin({minus, -band.c}), into);
    const double beyond = both(lin.margin({minus, band.c}), into);
    out.direct = std::max(0.0, inside - beyond);
  } else {
    int count = 0;
    const auto& sector = tests.toppling_zone(count);
    const Margin first = lin.margin(sector[0]);
    out.direct = count == 1 ? both(first, Margin{1.0, {}}) : both(first, lin.margin(sector[1]));
  }
  return out;
}

}  // namespace kvx::orient
