/*
 * Maps directions to points of either net and back, numbers the cells of the equal-area square by
 * way of project, and bounds how far a small angle can stretch on the net.
 */
#include "orient/projection.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

Point project(Net net, const Vec3& v) {
  // x = e * r / sin(theta): 1 / sqrt(1 + d) equal-area, 1 / (1 + d) equal-angle.
  const double one_plus_d = std::max(1.0 + v.d, 1e-300);
  const double k = net == Net::equal_area ? 1.0 / std::sqrt(one_plus_d) : 1.0 / one_plus_d;
  return {v.e * k, v.n * k};
}

Vec3 unproject(Net net, Point p) {
  const double rho2 = p.x * p.x + p.y * p.y;
  if (net == Net::equal_area) {
    const double r2 = std::min(rho2, 2.0);
    // This is project solved backwards: 1 + d is 2 - r2, so the point (0.6, 0) gives d = 0.64 and
    // e = 0.6 sqrt(1.64) = 0.768. The cap at 2 keeps the root real; points beyond it become
    // straight up.
    const double k = std::sqrt(2.0 - r2);
    return normalized({p.x * k, p.y * k, 1.0 - r2});
  }
  const double one_plus_d = 2.0 / (1.0 + rho2);
  return normalized({p.x * one_plus_d, p.y * one_plus_d, (1.0 - rho2) / (1.0 + rho2)});
}

std::size_t equal_area_cell(const Vec3& axis, int cells) {
  const Point p = project(Net::equal_area, axis.d < 0.0 ? -axis : axis);
  auto index = [cells](double c) {
    const int k = static_cast<int>(std::floor((c + 1.0) * 0.5 * cells));
    return static_cast<std::size_t>(std::clamp(k, 0, cells - 1));
  };
  return index(p.y) * static_cast<std::size_t>(cells) + index(p.x);
}

double max_scale(Net net, double theta) {
  // Both projections stretch most across the radius at the largest angle:
  // equal-area 1 / (sqrt(2) cos(theta / 2)), equal-angle 1 / (2 cos^2(theta / 2)).
  const double c = std::cos(std::min(theta, kPi * 0.999) / 2.0);
  // At the primitive, theta = 90 degrees, both expressions give 1; the cap on theta above keeps c
  // from reaching 0.
  return net == Net::equal_area ? 1.0 / (std::sqrt(2.0) * c) : 1.0 / (2.0 * c * c);
}

}  // namespace kvx::orient
