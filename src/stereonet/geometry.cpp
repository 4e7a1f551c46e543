/*
 * Turns strikes, dips, trends and plunges into vectors, and vectors into points of the net and
 * back. line_direction is the base: pole_of_plane and great_circle_direction are built on it, and
 * plane_of_pole undoes pole_of_plane through trend_plunge. Angles are in degrees, except the theta
 * of max_scale. The functions keep no state.
 */
#include "stereonet/geometry.h"

#include <algorithm>

namespace kvx::stereonet {

Vec3 normalized(const Vec3& v) {
  const double length = std::sqrt(dot(v, v));
  // A zero vector has no direction; straight down stands in for it, so no NaN results.
  if (length == 0.0) return {0.0, 0.0, 1.0};
  return {v.e / length, v.n / length, v.d / length};
}

Vec3 line_direction(double trend, double plunge) {
  const double t = radians(trend);
  const double p = radians(plunge);
  return {std::cos(p) * std::sin(t), std::cos(p) * std::cos(t), std::sin(p)};
}

TrendPlunge trend_plunge(const Vec3& v) {
  const Vec3 w = v.d < 0.0 ? -v : v;
  double trend = degrees(std::atan2(w.e, w.n));
  if (trend < 0.0) trend += 360.0;
  // Adding 360 to a tiny negative trend such as -1e-20 rounds to exactly 360, which this brings
  // back to 0.
  if (trend >= 360.0) trend -= 360.0;
  const double horizontal = std::hypot(w.e, w.n);
  return {trend, degrees(std::atan2(w.d, horizontal))};
}

Vec3 pole_of_plane(double strike, double dip) { return line_direction(strike - 90.0, 90.0 - dip); }

StrikeDip plane_of_pole(const Vec3& v) {
  const TrendPlunge tp = trend_plunge(v);
  double strike = tp.trend + 90.0;
  if (strike >= 360.0) strike -= 360.0;
  return {strike, 90.0 - tp.plunge};
}

Point project(Net net, const Vec3& v) {
  // x = e * r / sin(theta): 1 / sqrt(1 + d) equal-area, 1 / (1 + d) equal-angle.
  const double one_plus_d = std::max(1.0 + v.d, 1e-300);
  const double k = net == Net::equal_area ? 1.0 / std::sqrt(one_plus_d) : 1.0 / one_plus_d;
  return {v.e * k, v.n * k};
}

Vec3 unproject(Net net, Point p) {
  const double rho2 = p.x * p.x + p.y * p.y;
  if (net == Net::equal_area) {
    // The radius sqrt(2) is straight up; capping r2 at 2 keeps the root real for points beyond it,
    // which give that same direction.
    const double r2 = std::min(rho2, 2.0);
    const double k = std::sqrt(2.0 - r2);
    return normalized({p.x * k, p.y * k, 1.0 - r2});
  }
  const double one_plus_d = 2.0 / (1.0 + rho2);
  return normalized({p.x * one_plus_d, p.y * one_plus_d, (1.0 - rho2) / (1.0 + rho2)});
}

std::size_t equal_area_cell(const Vec3& axis, int cells) {
  const Point p = project(Net::equal_area, axis.d < 0.0 ? -axis : axis);
  auto index = [cells](double c) {
    // With 100 cells, c = -1 gives cell 0 and c = 1 gives 100, which the clamp puts in the last
    // cell, 99.
    const int k = static_cast<int>(std::floor((c + 1.0) * 0.5 * cells));
    return static_cast<std::size_t>(std::clamp(k, 0, cells - 1));
  };
  return index(p.y) * static_cast<std::size_t>(cells) + index(p.x);
}

double max_scale(Net net, double theta) {
  // Both projections stretch most across the radius at the largest angle:
  // equal-area 1 / (sqrt(2) cos(theta / 2)), equal-angle 1 / (2 cos^2(theta / 2)).
  const double c = std::cos(std::min(theta, kPi * 0.999) / 2.0);
  return net == Net::equal_area ? 1.0 / (std::sqrt(2.0) * c) : 1.0 / (2.0 * c * c);
}

Vec3 great_circle_direction(double strike, double dip, double t) {
  // s and down are perpendicular unit vectors, so their cosine and sine mix has unit length
  // without normalizing.
  const Vec3 s = line_direction(strike, 0.0);
  const Vec3 down = line_direction(strike + 90.0, dip);
  const double a = radians(t);
  return {std::cos(a) * s.e + std::sin(a) * down.e, std::cos(a) * s.n + std::sin(a) * down.n,
          std::cos(a) * s.d + std::sin(a) * down.d};
}

}  // namespace kvx::stereonet
