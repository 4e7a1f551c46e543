// The linear propagation of the reading errors to the pole, and the
// second-order term that says whether it is good enough.
#include <algorithm>
#include <cmath>
#include <limits>

#include "orient/uncertainty/parts.h"

namespace kvx::orient::uncertainty_parts {

namespace {

// The step of the differences, degrees. In double the solver's pole is
// good to about 1e-13 degrees (4e-15 radians), so the rounding of a central
// difference is 1e-12 of the slope at worst and that of a second difference
// (over the step squared, 3e-10 radians^2) 1e-5 of a curvature of one; the
// truncation of both is the step in radians (1.7e-5) times the next
// derivative over this one. And a dip of exactly 0 stepped either way
// leaves the dip program's tolerance of 1e-4 for a horizontal plane behind.
constexpr double kStep = 1e-3;

// Second derivatives of the tangent point in the standardised readings
// (z_j = reading change / sigma_j): [k][i][j] for the coordinate k (x, y),
// radians.
using Hessians = std::array<std::array<std::array<double, 4>, 4>, 2>;

// The nonlinearity indicator: the second-order term of the pole against
// the first. In the standardised readings z (independent, standard normal)
// the tangent point is y_k = g_k . z + z^T H_k z / 2 + ...; the second-order
// term adds the bias m_k = tr(H_k) / 2 and the covariance tr(H_k H_l) / 2,
// so the second moment about the pole grows by D = m m^T + (tr(H_k H_l) /
// 2)_kl. The indicator is the square root of the largest eigenvalue of
// C^-1 D: the relative size of that growth in the direction where it is
// largest (an axis grows by about its square over 2).
double nonlinearity(const Hessians& h, std::size_t n, const Sym2& c) {
  double trace[2] = {0.0, 0.0};
  double product[2][2] = {};
  for (std::size_t k = 0; k < 2; ++k) {
    for (std::size_t i = 0; i < n; ++i) trace[k] += h[k][i][i];
    for (std::size_t l = 0; l < 2; ++l) {
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) product[k][l] += h[k][i][j] * h[l][j][i];
      }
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

}  // namespace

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
          dip};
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
  // 0.01 (the next term, 5 s^6 / 112, is under 5e-14).
  const double k =
      s2 < 1e-4 ? 1.0 + s2 / 6.0 + 0.075 * s2 * s2 : std::atan2(std::sqrt(s2), c) / std::sqrt(s2);
  return {x * k, y * k};
}

Eigen2 eigen2(const Sym2& m) {
  const double mean = (m.xx + m.yy) / 2.0;
  const double half = std::hypot((m.xx - m.yy) / 2.0, m.xy);
  return {mean + half, std::max(mean - half, 0.0), 0.5 * std::atan2(2.0 * m.xy, m.xx - m.yy)};
}

void set_region(PoleRegion& r, const Frame& f, double angle, double a, double b) {
  const double ca = std::cos(angle);
  const double sa = std::sin(angle);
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
  const double sin_dip = std::sin(radians(f.dip));
  r.sd_strike = f.dip > r.major && sin_dip > 0.0 ? degrees(std::sqrt(var_strike)) / sin_dip
                                                 : std::numeric_limits<double>::quiet_NaN();
}

Linearised linearise(const Obs& o, const FieldErrors& errors) {
  Linearised out;
  truedip::Solution<double> solution;
  Vec3 centre;
  if (!solved_pole(o, centre, &solution)) return out;
  out.frame = frame_of(solution.strike, solution.dip);
  out.readings = readings_of(o, errors);
  const Frame& f = out.frame;
  const Readings& in = out.readings;
  const std::size_t n = in.count;
  const Tangent zero = tangent_point(f, centre);

  // Each reading stepped both ways, and every pair stepped forward
  // together: the Jacobian by central differences and the second
  // derivatives by second differences, all per standard error.
  bool solved = true;
  auto stepped_pole = [&](std::size_t i, double si, std::size_t j, double sj, Vec3& q) {
    Obs moved = o;
    moved.*in.member[i] += si * kStep;
    moved.*in.member[j] += sj * kStep;
    if (solved_pole(moved, q)) return true;
    solved = false;
    q = centre;
    return false;
  };
  auto stepped = [&](std::size_t i, double si, std::size_t j, double sj) {
    Vec3 q;
    return stepped_pole(i, si, j, sj, q) ? tangent_point(f, q) : zero;
  };
  // The solver sees the two directions (or the direction and the strike)
  // only through their difference, and the strike it returns follows them:
  // both turned by the same angle turn the plane, and its pole, by that
  // angle about the vertical. So the first direction stepped one way is the
  // second stepped the other way, turned by the step, and both stepped
  // forward together are the centre turned: three of the fifteen runs of
  // the solver (of the ten for dip and strike) are saved, and the results
  // differ from the runs' own by rounding alone.
  const std::size_t first = 1;                // azimuth1
  const std::size_t second = n == 4 ? 3 : 2;  // azimuth2, or the strike
  const bool turn = in.sigma[first] != 0.0 && in.sigma[second] != 0.0;
  static const double step_cos = std::cos(radians(kStep));
  static const double step_sin = std::sin(radians(kStep));
  auto turned = [&](const Vec3& q, double sign) {
    return tangent_point(f, Vec3{q.e * step_cos + sign * q.n * step_sin,
                                 q.n * step_cos - sign * q.e * step_sin, q.d});
  };
  std::array<Tangent, 4> forward{};
  Hessians h{};
  Vec3 second_plus = centre;
  Vec3 second_minus = centre;
  if (turn) {
    stepped_pole(second, 1.0, second, 0.0, second_plus);
    stepped_pole(second, -1.0, second, 0.0, second_minus);
  }
  for (std::size_t j = 0; j < n; ++j) {
    if (in.sigma[j] == 0.0) continue;
    Tangent p, m;
    if (turn && j == first) {
      p = turned(second_minus, 1.0);
      m = turned(second_plus, -1.0);
    } else if (turn && j == second) {
      p = tangent_point(f, second_plus);
      m = tangent_point(f, second_minus);
    } else {
      p = stepped(j, 1.0, j, 0.0);
      m = stepped(j, -1.0, j, 0.0);
    }
    const double k1 = in.sigma[j] / (2.0 * kStep);
    const double k2 = in.sigma[j] * in.sigma[j] / (kStep * kStep);
    out.column[j] = {(p.x - m.x) * k1, (p.y - m.y) * k1};
    h[0][j][j] = (p.x + m.x - 2.0 * zero.x) * k2;
    h[1][j][j] = (p.y + m.y - 2.0 * zero.y) * k2;
    forward[j] = p;
    out.covariance.add(out.column[j].x, out.column[j].y);
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (in.sigma[i] == 0.0 || in.sigma[j] == 0.0) continue;
      // f(+i +j) - f(+i) - f(+j) + f(0) = step^2 d2f/didj (+ the step cubed)
      const Tangent p =
          turn && i == first && j == second ? turned(centre, 1.0) : stepped(i, 1.0, j, 1.0);
      const double k2 = in.sigma[i] * in.sigma[j] / (kStep * kStep);
      h[0][i][j] = h[0][j][i] = (p.x - forward[i].x - forward[j].x + zero.x) * k2;
      h[1][i][j] = h[1][j][i] = (p.y - forward[i].y - forward[j].y + zero.y) * k2;
    }
  }
  if (!solved) return out;
  out.solved = true;
  out.eigen = eigen2(out.covariance);
  out.major = kChi2Radius95 * std::sqrt(out.eigen.major);
  out.minor = kChi2Radius95 * std::sqrt(out.eigen.minor);
  out.nonlinearity = nonlinearity(h, n, out.covariance);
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
  uncertainty_parts::set_region(r, lin.frame, lin.eigen.angle, lin.major, lin.minor);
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
