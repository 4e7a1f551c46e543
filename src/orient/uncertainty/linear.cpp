// The linear propagation of the reading errors to the pole, and the
// second-order term that says whether it is good enough, from the exact
// derivatives of the pole (line_pole.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "orient/uncertainty/parts.h"

namespace kvx::orient::uncertainty_parts {

// The nonlinearity indicator: the second-order term of the pole against
// the first. In the standardised readings z (independent, standard normal)
// the tangent point is y_k = g_k . z + z^T H_k z / 2 + ...; the second-order
// term adds the bias m_k = tr(H_k) / 2 and the covariance tr(H_k H_l) / 2,
// so the second moment about the pole grows by D = m m^T + (tr(H_k H_l) /
// 2)_kl. The indicator is the square root of the largest eigenvalue of
// C^-1 D: the relative size of that growth in the direction where it is
// largest (an axis grows by about its square over 2).
double nonlinearity(const Hessians& h, std::size_t n, const Sym2& c) {
  // tr(H_k H_l) of symmetric H: the diagonal's products once, the others'
  // twice.
  double trace[2] = {0.0, 0.0};
  double product[2][2] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const double x = h[0][i][i];
    const double y = h[1][i][i];
    trace[0] += x;
    trace[1] += y;
    product[0][0] += x * x;
    product[0][1] += x * y;
    product[1][1] += y * y;
    for (std::size_t j = i + 1; j < n; ++j) {
      const double u = h[0][i][j];
      const double v = h[1][i][j];
      product[0][0] += 2.0 * u * u;
      product[0][1] += 2.0 * u * v;
      product[1][1] += 2.0 * v * v;
    }
  }
  Sym2 d;
  d.xx = trace[0] * trace[0] / 4.0 + product[0][0] / 2.0;
  d.xy = trace[0] * trace[1] / 4.0 + product[0][1] / 2.0;
  d.yy = trace[1] * trace[1] / 4.0 + product[1][1] / 2.0;
  if (d.xx + d.yy == 0.0) return 0.0;
  // C kept from being singular by a floor far below any reported figure.
  const double floor = 1e-12 * (c.xx + c.yy) + 1e-30;
  const double cxx = c.xx + floor;
  const double cyy = c.yy + floor;
  const double det = cxx * cyy - c.xy * c.xy;
  // The eigenvalues of C^-1 D from its trace and determinant.
  const double a11 = (cyy * d.xx - c.xy * d.xy) / det;
  const double a12 = (cyy * d.xy - c.xy * d.yy) / det;
  const double a21 = (cxx * d.xy - c.xy * d.xx) / det;
  const double a22 = (cxx * d.yy - c.xy * d.xy) / det;
  const double half = (a11 + a22) / 2.0;
  const double disc = std::sqrt(std::max(half * half - (a11 * a22 - a12 * a21), 0.0));
  return std::sqrt(std::max(half + disc, 0.0));
}

Readings readings_of(const Obs& o, const FieldErrors& e) {
  if (o.kind == truedip::RecordCase::two_dips) {
    return {{&Obs::dipa1, &Obs::azimuth1, &Obs::dipa2, &Obs::azimuth2},
            {e.dip, e.azimuth, e.dip, e.azimuth},
            4};
  }
  return {{&Obs::dipa1, &Obs::azimuth1, &Obs::azimuth2, nullptr},
          {e.dip, e.azimuth, e.azimuth, 0.0},
          3};
}

bool solved_pole(const Obs& o, Vec3& pole, truedip::Solution<double>* solution) {
  truedip::Solution<double> s = truedip::solve(o);
  if (s.diagnosis == truedip::Diagnosis::first_dip_zero) {
    s = truedip::solve(
        Obs{o.dipa2, o.azimuth2, o.dipa1, o.azimuth1, truedip::RecordCase::two_dips});
  }
  if (!truedip::converts(s.diagnosis)) return false;
  pole = pole_of_plane(s.strike, s.dip);
  if (solution != nullptr) *solution = s;
  return true;
}

Frame frame_of(double strike, double dip) {
  const double s = radians(strike);
  const double d = radians(dip);
  return {pole_of_plane(strike, dip),
          {std::sin(s), std::cos(s), 0.0},
          {std::cos(d) * std::cos(s), -std::cos(d) * std::sin(s), std::sin(d)},
          dip,
          std::sin(d)};
}

Tangent tangent_point(const Frame& f, Vec3 q) {
  double c = dot(q, f.pole);
  if (c < 0.0) {
    q = -q;
    c = -c;
  }
  const double x = dot(q, f.e1);
  const double y = dot(q, f.e2);
  const double s2 = x * x + y * y;
  if (s2 == 0.0) return {};
  // The angle over its sine s: asin(s) / s, by its series while s is below
  // 0.1 (the first term left out, 6435 s^16 / 557056, is under 2e-18),
  // which a Monte Carlo's draws mostly are.
  const double k =
      s2 < 1e-2 ? 1.0 + s2 * (1.0 / 6 +
                              s2 * (3.0 / 40 +
                                    s2 * (5.0 / 112 +
                                          s2 * (35.0 / 1152 +
                                                s2 * (63.0 / 2816 + s2 * (231.0 / 13312 +
                                                                          s2 * (143.0 / 10240)))))))
                : std::atan2(std::sqrt(s2), c) / std::sqrt(s2);
  return {x * k, y * k};
}

Eigen2 eigen2(const Sym2& m) {
  const double mean = (m.xx + m.yy) / 2.0;
  const double d = (m.xx - m.yy) / 2.0;
  const double half = std::sqrt(d * d + m.xy * m.xy);
  Eigen2 e{mean + half, std::max(mean - half, 0.0)};
  if (half == 0.0) return e;  // round: any direction, the x axis
  // The angle t = atan2(xy, d) / 2 by its cosine and sine, from those of
  // 2t (c2 = d / half, s2 = xy / half), each by the half-angle rule where
  // it keeps its digits and the other from sin 2t = 2 sin t cos t.
  const double c2 = d / half;
  const double s2 = m.xy / half;
  if (c2 >= 0.0) {
    e.cos = std::sqrt((1.0 + c2) / 2.0);
    e.sin = s2 / (2.0 * e.cos);
  } else {
    e.sin = std::copysign(std::sqrt((1.0 - c2) / 2.0), s2);
    e.cos = s2 / (2.0 * e.sin);
  }
  return e;
}

namespace {

// Whether the frame's dip exceeds `angle` (degrees). Without the dip, most
// are told by its sine: the dip is at least its sine in radians, the margin
// well over their rounding; the rest by the dip's arc tangent, as the frame
// of a strike and dip has it.
bool dip_over(const Frame& f, double angle) {
  if (!std::isnan(f.dip)) return f.dip > angle;
  if (degrees(f.sin_dip) * (1.0 - 1e-9) > angle) return true;
  return degrees(std::atan2(f.sin_dip, f.pole.d)) > angle;
}

}  // namespace

void set_region(PoleRegion& r, const Frame& f, double cos_angle, double sin_angle, double a,
                double b) {
  // The major axis has two ends: the one towards e1 + e2 (the angle in
  // (-45, 135] degrees), so that a region long along the strike or up the
  // dip, as a record symmetric about its dip direction gives, does not
  // turn end for end on the rounding of its covariance.
  const bool turn = cos_angle + sin_angle < 0.0;
  const double ca = turn ? -cos_angle : cos_angle;
  const double sa = turn ? -sin_angle : sin_angle;
  r.pole = f.pole;
  r.major_axis = {ca * f.e1.e + sa * f.e2.e, ca * f.e1.n + sa * f.e2.n, ca * f.e1.d + sa * f.e2.d};
  r.minor_axis = {-sa * f.e1.e + ca * f.e2.e, -sa * f.e1.n + ca * f.e2.n,
                  -sa * f.e1.d + ca * f.e2.d};
  r.major = degrees(a);
  r.minor = degrees(b);
  const double va = a * a / (kChi2Radius95 * kChi2Radius95);
  const double vb = b * b / (kChi2Radius95 * kChi2Radius95);
  const double var_strike = ca * ca * va + sa * sa * vb;  // along e1
  const double var_dip = sa * sa * va + ca * ca * vb;     // along e2
  r.sd_dip = degrees(std::sqrt(var_dip));
  // The strike moves by the move along e1 over sin(dip); undefined when the
  // region may hold the horizontal plane.
  const double sin_dip = f.sin_dip;
  r.sd_strike = dip_over(f, r.major) && sin_dip > 0.0 ? degrees(std::sqrt(var_strike)) / sin_dip
                                                      : std::numeric_limits<double>::quiet_NaN();
}

Frame frame_of_pole(const Vec3& pole) {
  // pole = (-sin(dip) cos(strike), sin(dip) sin(strike), cos(dip)) on the
  // lower hemisphere; a vertical pole has no strike and takes strike 0.
  const Vec3 p = pole.d < 0.0 ? -pole : pole;
  const double h = std::sqrt(p.e * p.e + p.n * p.n);
  if (h == 0.0) return frame_of(0.0, 0.0);
  return {p,
          {p.n / h, -p.e / h, 0.0},
          {-p.d * p.e / h, -p.d * p.n / h, h},
          std::numeric_limits<double>::quiet_NaN(),
          h};
}

// The pole q = N / |N| of the measured lines (line_pole.h) in the tangent
// plane at the record's pole, whose coordinates y_k = e_k . q + O(q - p)^3
// (the exponential map is the identity to second order), so that
//   dy_k/dx_i = e_k . N_i / r
//   d2y_k/dx_i dx_j = (e_k . N_ij - (e_k . N_i)(q . N_j) / r
//                     - (e_k . N_j)(q . N_i) / r) / r,
// r = |N|, N_i and N_ij its derivatives, in the standardised readings
// (each reading per its standard error). Measured against the central
// differences of the solver it replaces (callgrind, 100,000 field records
// of bench/uncertainty_run.sh with --uncertainty --table): 13,266 -> 2,482
// instructions a record; the semi-axes within 1e-7 and the indicator
// within 1e-5 of the differences' on a grid of 720 geometries
// (tests/orient/uncertainty/closed_form_test.cpp, which keeps the
// differences as its reference).
Linearised linearise(const Obs& o, const FieldErrors& errors) {
  Linearised out;
  const LinePoleDerivatives n = line_pole_derivatives(o);
  const double r = std::sqrt(dot(n.normal, n.normal));
  if (!(r > 0.0)) return out;  // one line twice: no plane
  if (solver_takes_apart(o)) {
    // The solver's own answer for the centre, the formula's derivatives.
    truedip::Solution<double> solution;
    Vec3 centre;
    if (!solved_pole(o, centre, &solution)) return out;
    out.frame = frame_of(solution.strike, solution.dip);
  } else {
    out.frame = frame_of_pole({n.normal.e / r, n.normal.n / r, n.normal.d / r});
  }
  out.readings = readings_of(o, errors);
  const Frame& f = out.frame;
  const Readings& in = out.readings;
  const std::size_t count = in.count;
  // N on the side of the record's pole; per radian, then per error.
  const double k = dot(n.normal, f.pole) < 0.0 ? -1.0 / r : 1.0 / r;
  const Vec3 q{k * n.normal.e, k * n.normal.n, k * n.normal.d};
  std::array<double, 4> scale{};
  std::array<double, 4> ex{}, ey{}, qn{};
  for (std::size_t j = 0; j < count; ++j) {
    scale[j] = radians(in.sigma[j]);
    const Vec3& g = n.first[j];
    ex[j] = k * dot(f.e1, g);
    ey[j] = k * dot(f.e2, g);
    qn[j] = k * dot(q, g);
    out.column[j] = {ex[j] * scale[j], ey[j] * scale[j]};
    out.covariance.add(out.column[j].x, out.column[j].y);
  }
  Hessians h{};
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i; j < count; ++j) {
      const Vec3& g = n.second[i][j];
      const double w = scale[i] * scale[j];
      h[0][i][j] = h[0][j][i] = (k * dot(f.e1, g) - ex[i] * qn[j] - ex[j] * qn[i]) * w;
      h[1][i][j] = h[1][j][i] = (k * dot(f.e2, g) - ey[i] * qn[j] - ey[j] * qn[i]) * w;
    }
  }
  out.solved = true;
  out.eigen = eigen2(out.covariance);
  out.major = kChi2Radius95 * std::sqrt(out.eigen.major);
  out.minor = kChi2Radius95 * std::sqrt(out.eigen.minor);
  out.nonlinearity = nonlinearity(h, count, out.covariance);
  return out;
}

}  // namespace kvx::orient::uncertainty_parts

namespace kvx::orient {

// The region's choice between the two ways, and the linear way itself (the
// Monte Carlo is simulation.cpp's).
PoleRegion linear_region(const truedip::Observation<double>& o, const FieldErrors& errors) {
  PoleRegion r;
  const uncertainty_parts::Linearised lin = uncertainty_parts::linearise(o, errors);
  if (!lin.solved) return r;
  r.nonlinearity = lin.nonlinearity;
  uncertainty_parts::set_region(r, lin.frame, lin.eigen.cos, lin.eigen.sin, lin.major, lin.minor);
  r.method = r.major > kWidestRegion ? RegionMethod::too_wide : RegionMethod::linear;
  return r;
}

PoleRegion pole_region(const truedip::Observation<double>& o, const FieldErrors& errors,
                       RegionScratch& scratch) {
  const PoleRegion linear = linear_region(o, errors);
  if (linear.method == RegionMethod::unsolved || linear.nonlinearity <= kMaxNonlinearity) {
    return linear;
  }
  PoleRegion r = simulated_region(o, errors, scratch, kSimulationDraws);
  r.nonlinearity = linear.nonlinearity;
  return r;
}

}  // namespace kvx::orient
