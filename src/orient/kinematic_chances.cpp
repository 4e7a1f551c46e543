#include "orient/kinematic_chances.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "orient/series.h"

namespace kvx::orient {

namespace {

constexpr int kRays = 24;
constexpr int kRefinements = 3;
constexpr double kSharp = 0.1;
constexpr int kSamples = 6;  // evenly in s
constexpr int kTail = 3;     // and in the last piece, at 1 - 1 / (12 4^i)
constexpr int kRootSteps = 40;
constexpr unsigned kModes = 3;  // planar, flexural, base

// The whitened radius within which a share s of a two-dimensional normal
// lies, and the share within a radius.
double radius_of(double s) { return std::sqrt(-2.0 * std::log1p(-s)); }
double share_within(double r) { return -std::expm1(-r * r / 2.0); }

// The radius beyond which lies a share of 1e-5: past it no verdict is
// looked at (a mode whose zone's edge lies farther keeps the pole's
// verdict, within 1e-5).
const double kReach = radius_of(1.0 - 1e-5);

// The tests of the plane modes as margins, each >= 0 where its test holds,
// of the pole n (lower hemisphere) through its down component d and the
// horizontal products h.f (f the face's dip direction), h.q1, h.q2 (the
// lateral limits' vertical planes) and h.m (m normal to the dip
// direction's vertical plane). The dip vector daylights where
// -sin(dip) d h.f - cos(dip) (1 - d^2) >= 0 (the dip vector (-d h, 1 -
// d^2) on the outer side of the face's plane). The tolerance is left out
// of the daylight, which only moves an edge by 0.001 degrees.
enum Test : std::size_t {
  kSteep,     // dips at least phi
  kDaylight,  // its dip vector daylights
  kSide1,     // its dip direction clockwise of a - L (straight limits under 90)
  kSide2,     // and anticlockwise of a + L
  kSlip,      // the slip limit of flexural toppling
  kGentle,    // dips at most phi
  kLevel,     // level
  kBandHigh,  // within L of the dip direction's vertical plane (curved limits)
  kBandLow,
  kOut,  // dips out of the face (within 90 degrees of its dip direction)
  kTests
};
using Margins = std::array<double, kTests>;

struct PlaneModel {
  explicit PlaneModel(const KinematicSettings& s) {
    const double tol = kKinematicTolerance;
    const double a = radians(s.face.dip_direction);
    f = {std::sin(a), std::cos(a)};
    m = {std::cos(a), -std::sin(a)};
    const double l = std::min(s.lateral + tol, 90.0);
    curved = s.limits == LateralLimits::curved;
    quarter = !curved && l >= 90.0;
    // The sector of dip directions within l of a: clockwise of a - l,
    // anticlockwise of a + l.
    q1 = {std::cos(a - radians(l)), -std::sin(a - radians(l))};
    q2 = {-std::cos(a + radians(l)), std::sin(a + radians(l))};
    sin_lateral = std::sin(radians(l));
    sin_face = std::sin(radians(std::min(s.face.dip, 90.0)));
    cos_face = std::cos(radians(std::min(s.face.dip, 90.0)));
    auto cos_of = [](double x) { return std::cos(radians(std::clamp(x, 0.0, 90.0))); };
    cos_steep = s.friction - tol <= 0.0 ? 1.0 : cos_of(s.friction - tol);
    const double slip = 90.0 - s.face.dip + s.friction - tol;
    cos_slip = slip <= 0.0 ? 1.0 : slip > 90.0 ? -1.0 : cos_of(slip);
    cos_gentle = cos_of(s.friction + tol);
    cos_level = std::cos(radians(tol));
  }
  struct Horizontal {
    double e = 0.0;
    double n = 0.0;
  };
  Horizontal f, m, q1, q2;
  bool curved = false;
  bool quarter = false;  // straight limits of 90: the quarters alone
  double sin_lateral = 0.0, sin_face = 0.0, cos_face = 0.0;
  double cos_steep = 0.0, cos_slip = 0.0, cos_gentle = 0.0, cos_level = 0.0;

  // The margins from the pole's products, its down component d >= 0.
  Margins margins(double d, double hf, double h1, double h2, double hm) const {
    Margins g{};
    g[kSteep] = cos_steep - d;
    g[kDaylight] = -sin_face * d * hf - cos_face * (1.0 - d * d);
    g[kSide1] = -h1;
    g[kSide2] = -h2;
    g[kSlip] = cos_slip - d;
    g[kGentle] = d - cos_gentle;
    g[kLevel] = d - cos_level;
    g[kBandHigh] = sin_lateral - hm;
    g[kBandLow] = sin_lateral + hm;
    g[kOut] = -hf;
    return g;
  }
  // The tests the modes (bits) look at, as bits of Test.
  unsigned tests_of(unsigned modes) const {
    const unsigned sides = curved    ? (1u << kBandHigh) | (1u << kBandLow) | (1u << kOut)
                           : quarter ? 1u << kOut
                                     : (1u << kSide1) | (1u << kSide2);
    unsigned t = 0;
    if (modes & 1u) t |= (1u << kSteep) | (1u << kDaylight) | sides;
    if (modes & 2u) t |= (1u << kSlip) | sides;
    if (modes & 4u) t |= (1u << kGentle) | (1u << kLevel) | sides;
    return t;
  }
  // The critical modes (bits) of the margins' signs.
  unsigned modes(const Margins& g) const {
    auto holds = [&](Test i) { return g[i] >= 0.0; };
    const bool band = holds(kBandHigh) && holds(kBandLow);
    // Within the lateral limits of the dip direction, and of its opposite.
    const bool out = curved    ? band && holds(kOut)
                     : quarter ? holds(kOut)
                               : holds(kSide1) && holds(kSide2);
    const bool in = curved    ? band && g[kOut] <= 0.0
                    : quarter ? g[kOut] <= 0.0
                              : g[kSide1] <= 0.0 && g[kSide2] <= 0.0;
    unsigned bits = 0;
    if (holds(kSteep) && holds(kDaylight) && out) bits |= 1u;
    if (holds(kSlip) && in) bits |= 2u;
    if (holds(kGentle) && (holds(kLevel) || out)) bits |= 4u;
    return bits;
  }
};

// The pole's products along one ray, each A cos(rho) + B sin(rho) of the
// angle rho from the pole.
struct RayForms {
  std::array<double, 5> a{};  // d, h.f, h.q1, h.q2, h.m at the pole
  std::array<double, 5> b{};  // and along the ray
  RayForms(const PlaneModel& model, const Vec3& pole, const Vec3& along) {
    const PlaneModel::Horizontal hs[] = {model.f, model.q1, model.q2, model.m};
    a[0] = pole.d;
    b[0] = along.d;
    for (std::size_t k = 0; k < 4; ++k) {
      a[k + 1] = pole.e * hs[k].e + pole.n * hs[k].n;
      b[k + 1] = along.e * hs[k].e + along.n * hs[k].n;
    }
  }
  double down(double rho) const {
    double s = 0.0;
    double c = 0.0;
    sin_cos(rho, s, c);
    return a[0] * c + b[0] * s;
  }
  // The margins at rho, the pole taken on the side `side` (+1 below, -1
  // above the horizontal, then turned to its opposite).
  Margins margins(const PlaneModel& model, double rho, double side) const {
    double s = 0.0;
    double c = 0.0;
    sin_cos(rho, s, c);
    std::array<double, 5> v{};
    for (std::size_t k = 0; k < 5; ++k) v[k] = side * (a[k] * c + b[k] * s);
    return model.margins(v[0], v[1], v[2], v[3], v[4]);
  }
};

// The point in (lo, hi) where f, of opposite signs fa and fb at the ends,
// is 0: regula falsi, Illinois's variant.
template <class F>
double zero_between(const F& f, double lo, double hi, double fa, double fb) {
  double last = lo;
  for (int k = 0; k < kRootSteps; ++k) {
    const double x = (lo * fb - hi * fa) / (fb - fa);
    // 1e-9 radians: 2e-7 degrees.
    if (std::fabs(x - last) < 1e-9) return x;
    last = x;
    const double fx = f(x);
    if (fx == 0.0) return x;
    if ((fx >= 0.0) == (fb >= 0.0)) {
      hi = x;
      fb = fx;
      fa /= 2.0;
    } else {
      lo = x;
      fa = fx;
      fb /= 2.0;
    }
  }
  return (lo + hi) / 2.0;
}

// Adds to `area` (per mode) the share of the ray from angle lo to hi where
// each mode is critical, the margins at the ends being ga and gb on the
// same side of the horizontal; sigma converts angles to standard
// deviations.
void add_piece(const PlaneModel& model, const RayForms& ray, unsigned tests, double side,
               double sigma, double lo, double hi, double s_lo, double s_hi, const Margins& ga,
               const Margins& gb, std::array<double, kModes>& area) {
  // Most pieces hold no edge: every test keeps its sign.
  unsigned changed = 0;
  for (std::size_t i = 0; i < kTests; ++i) {
    if ((ga[i] >= 0.0) != (gb[i] >= 0.0)) changed |= 1u << i;
  }
  changed &= tests;
  if (changed == 0) {
    const unsigned bits = model.modes(ga);
    for (unsigned m = 0; m < kModes; ++m) {
      if ((bits >> m) & 1u) area[m] += s_hi - s_lo;
    }
    return;
  }
  struct Crossing {
    double at;
    Test margin;
  };
  std::array<Crossing, kTests> crossings{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < kTests; ++i) {
    if (!((changed >> i) & 1u)) continue;
    const auto m = static_cast<Test>(i);
    const double at = zero_between([&](double x) { return ray.margins(model, x, side)[m]; }, lo, hi,
                                   ga[i], gb[i]);
    crossings[count++] = {at, m};
  }
  std::sort(crossings.begin(), crossings.begin() + static_cast<std::ptrdiff_t>(count),
            [](const Crossing& x, const Crossing& y) { return x.at < y.at; });
  // Between crossings each margin keeps its sign: the start's, flipped at
  // each of its crossings.
  Margins g = ga;
  double from = s_lo;
  for (std::size_t k = 0; k <= count; ++k) {
    const double to = k < count ? share_within(crossings[k].at / sigma) : s_hi;
    const unsigned bits = model.modes(g);
    const double share = to - from;
    for (unsigned m = 0; m < kModes; ++m) {
      if ((bits >> m) & 1u) area[m] += share;
    }
    if (k < count) {
      double& flipped = g[crossings[k].margin];
      flipped = flipped >= 0.0 ? -1.0 : 1.0;
    }
    from = to;
  }
}

}  // namespace

PlaneChances plane_chances(const SlopeTests& tests, const PoleSpread& spread) {
  const unsigned centre = tests.critical_modes(spread.pole);
  const double widest = std::max(spread.major_sd, spread.minor_sd);
  // Modes with no boundary within reach keep the centre's verdicts.
  const unsigned open = widest > 0.0 ? tests.unsettled(spread.pole, kReach * widest) : 0u;
  if (open == 0) {
    return {(centre & 1u) ? 1.0 : 0.0, (centre & 2u) ? 1.0 : 0.0, (centre & 4u) ? 1.0 : 0.0};
  }
  // The samples in s: evenly, then towards 1 in the last piece, where an
  // edge beyond the last even sample would otherwise be missed; what lies
  // past the last is under 0.001 of each ray, and takes its verdicts.
  static const std::array<double, kSamples + kTail + 1> shares = [] {
    std::array<double, kSamples + kTail + 1> s{};
    for (int j = 0; j < kSamples; ++j) s[static_cast<std::size_t>(j) + 1] = (j + 0.5) / kSamples;
    double rest = 0.5 / kSamples;
    for (int i = 0; i < kTail; ++i) {
      rest /= 4.0;
      s[static_cast<std::size_t>(kSamples + i) + 1] = 1.0 - rest;
    }
    return s;
  }();
  static const std::array<double, kSamples + kTail + 1> radii = [] {
    std::array<double, kSamples + kTail + 1> r{};
    for (std::size_t j = 1; j < r.size(); ++j) r[j] = radius_of(shares[j]);
    return r;
  }();
  const PlaneModel model(tests.settings());
  const unsigned tests_open = model.tests_of(open);
  const Vec3& p = spread.pole;
  const double pole_side = p.d >= 0.0 ? 1.0 : -1.0;
  // The share of the ray at the angle theta (of the whitened plane) where
  // each mode is critical.
  auto ray_shares = [&](double theta) {
    std::array<double, kModes> share{};
    const double x = spread.major_sd * std::cos(theta);
    const double y = spread.minor_sd * std::sin(theta);
    const double sigma = std::sqrt(x * x + y * y);
    const Vec3 along{(x * spread.major_axis.e + y * spread.minor_axis.e) / sigma,
                     (x * spread.major_axis.n + y * spread.minor_axis.n) / sigma,
                     (x * spread.major_axis.d + y * spread.minor_axis.d) / sigma};
    const RayForms ray(model, p, along);
    // The samples' margins first, each on its own side of the horizontal
    // (independent of one another, so they are worked out together).
    std::array<double, radii.size()> downs{};
    std::array<Margins, radii.size()> g{};
    for (std::size_t j = 0; j < radii.size(); ++j) {
      const double at = radii[j] * sigma;
      downs[j] = ray.down(at);
      g[j] = ray.margins(model, at, j == 0 ? pole_side : downs[j] >= 0.0 ? 1.0 : -1.0);
    }
    double side = pole_side;
    double before = 0.0;
    double s_before = 0.0;
    Margins g_before = g[0];
    for (std::size_t j = 1; j < radii.size(); ++j) {
      const double at = radii[j] * sigma;
      // Where the ray crosses the horizontal the pole turns to its
      // opposite: a piece up to there on each side.
      if ((downs[j] >= 0.0 ? 1.0 : -1.0) != side) {
        const double turn_at =
            zero_between([&](double r) { return ray.down(r); }, before, at, downs[j - 1], downs[j]);
        const double s_turn = share_within(turn_at / sigma);
        add_piece(model, ray, tests_open, side, sigma, before, turn_at, s_before, s_turn, g_before,
                  ray.margins(model, turn_at, side), share);
        side = -side;
        before = turn_at;
        s_before = s_turn;
        g_before = ray.margins(model, turn_at, side);
      }
      add_piece(model, ray, tests_open, side, sigma, before, at, s_before, shares[j], g_before,
                g[j], share);
      before = at;
      s_before = shares[j];
      g_before = g[j];
    }
    // The rest of the ray takes the last sample's verdicts.
    const unsigned bits = model.modes(g_before);
    for (unsigned m = 0; m < kModes; ++m) {
      if ((bits >> m) & 1u) share[m] += 1.0 - s_before;
    }
    return share;
  };
  // The trapezoid rule over the angle, on kRays rays and, where two
  // neighbours differ by more than kSharp in a mode (an edge passing close
  // to the pole turns sharply there), on halves of the interval, down to
  // an eighth.
  using Shares = std::array<double, kModes>;
  std::array<double, kModes> area{};
  auto add = [&](const Shares& fa, const Shares& fb, double width) {
    for (unsigned m = 0; m < kModes; ++m) area[m] += (fa[m] + fb[m]) / 2.0 * width;
  };
  auto differ = [](const Shares& fa, const Shares& fb) {
    double most = 0.0;
    for (unsigned m = 0; m < kModes; ++m) most = std::max(most, std::fabs(fa[m] - fb[m]));
    return most > kSharp;
  };
  auto refine = [&](auto& self, double ta, const Shares& fa, double tb, const Shares& fb,
                    int depth) -> void {
    if (depth == 0 || !differ(fa, fb)) {
      add(fa, fb, tb - ta);
      return;
    }
    const double tm = (ta + tb) / 2.0;
    const Shares fm = ray_shares(tm);
    self(self, ta, fa, tm, fm, depth - 1);
    self(self, tm, fm, tb, fb, depth - 1);
  };
  const double step = 2.0 * kPi / kRays;
  const Shares first = ray_shares(0.0);
  Shares last = first;
  for (int k = 1; k <= kRays; ++k) {
    const Shares next = k == kRays ? first : ray_shares(k * step);
    refine(refine, (k - 1) * step, last, k * step, next, kRefinements);
    last = next;
  }
  for (unsigned m = 0; m < kModes; ++m) {
    area[m] = ((open >> m) & 1u) ? area[m] / (2.0 * kPi) : (centre >> m) & 1u;
  }
  return {area[0], area[1], area[2]};
}

PlaneChances plane_chances(const SlopeTests& tests, std::span<const Vec3> draws) {
  std::array<double, kModes> share{};
  if (draws.empty()) return {};
  for (const Vec3& q : draws) {
    const unsigned bits = tests.critical_modes(q);
    for (unsigned m = 0; m < kModes; ++m) share[m] += (bits >> m) & 1u;
  }
  for (double& s : share) s /= static_cast<double>(draws.size());
  return {share[0], share[1], share[2]};
}

}  // namespace kvx::orient
