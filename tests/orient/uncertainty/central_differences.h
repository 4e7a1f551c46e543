// The linear propagation by central differences of the solver itself: the
// reference the closed form (the pole as the cross product of the measured
// lines, with exact derivatives) is tested against. Each reading is
// stepped both ways and each pair in the four ways of the mixed central
// difference; every pole comes from truedip::solve in double.
#pragma once

#include <cmath>

#include "orient/uncertainty/parts.h"

namespace kvx::orient::uncertainty_reference {

using namespace uncertainty_parts;

struct Differenced {
  bool solved = false;
  uncertainty_parts::Frame frame;
  Readings readings;
  std::array<Tangent, 4> column{};  // per standard error, radians
  Hessians hessians{};              // per standard error squared, radians
  Sym2 covariance;
  double major = 0.0;  // 95% semi-axes, radians
  double minor = 0.0;
  double nonlinearity = 0.0;
};

// step: degrees. In double the solver's pole is good to about 1e-13
// degrees, so a step of 1e-3 degrees leaves the rounding of a second
// difference near 1e-5 of a curvature of one, and the truncation of the
// central differences at the step squared.
inline Differenced linearise_by_differences(const truedip::Observation<double>& o,
                                            const FieldErrors& errors, double step = 1e-3) {
  Differenced out;
  truedip::Solution<double> solution;
  Vec3 centre;
  if (!solved_pole(o, centre, &solution)) return out;
  out.frame = frame_of(solution.strike, solution.dip);
  out.readings = readings_of(o, errors);
  const Readings& in = out.readings;
  const std::size_t n = in.count;
  bool solved = true;
  // The tangent point (radians) with reading i moved by a steps and j by
  // b steps; a difference over steps times the error (both degrees) is
  // per standard error.
  auto at = [&](std::size_t i, double a, std::size_t j, double b) {
    truedip::Observation<double> moved = o;
    moved.*in.member[i] += a * step;
    moved.*in.member[j] += b * step;
    Vec3 q;
    if (!solved_pole(moved, q)) {
      solved = false;
      return Tangent{};
    }
    return tangent_point(out.frame, q);
  };
  const Tangent zero = tangent_point(out.frame, centre);
  for (std::size_t i = 0; i < n; ++i) {
    const Tangent p = at(i, 1.0, i, 0.0);
    const Tangent m = at(i, -1.0, i, 0.0);
    const double k1 = in.sigma[i] / (2.0 * step);
    const double k2 = in.sigma[i] * in.sigma[i] / (step * step);
    out.column[i] = {(p.x - m.x) * k1, (p.y - m.y) * k1};
    out.hessians[0][i][i] = (p.x + m.x - 2.0 * zero.x) * k2;
    out.hessians[1][i][i] = (p.y + m.y - 2.0 * zero.y) * k2;
    out.covariance.add(out.column[i].x, out.column[i].y);
    for (std::size_t j = 0; j < i; ++j) {
      const Tangent pp = at(i, 1.0, j, 1.0);
      const Tangent pm = at(i, 1.0, j, -1.0);
      const Tangent mp = at(i, -1.0, j, 1.0);
      const Tangent mm = at(i, -1.0, j, -1.0);
      const double k = in.sigma[i] * in.sigma[j] / (4.0 * step * step);
      out.hessians[0][i][j] = out.hessians[0][j][i] = (pp.x - pm.x - mp.x + mm.x) * k;
      out.hessians[1][i][j] = out.hessians[1][j][i] = (pp.y - pm.y - mp.y + mm.y) * k;
    }
  }
  if (!solved) return out;
  const Eigen2 e = eigen2(out.covariance);
  out.solved = true;
  out.major = kChi2Radius95 * std::sqrt(e.major);
  out.minor = kChi2Radius95 * std::sqrt(e.minor);
  out.nonlinearity = nonlinearity(out.hessians, n, out.covariance);
  return out;
}

}  // namespace kvx::orient::uncertainty_reference
