#include "orient/attitude.h"

#include <cmath>

namespace kvx::orient {

namespace {

// Sums of unit vectors carry rounding of about 1e-16 each: a component
// below this is taken as exactly 0.
constexpr double kLevelTolerance = 1e-9;

double trend_of(const Vec3& v) {
  double trend = degrees(std::atan2(v.e, v.n));
  if (trend < 0.0) trend += 360.0;
  if (trend >= 360.0) trend -= 360.0;
  return trend;
}

// The trend and plunge of v turned down, given |(v.e, v.n)| (the same
// whichever end is taken).
TrendPlunge downward_trend_plunge(const Vec3& v, double horizontal) {
  const Vec3 w = v.d < 0.0 ? -v : v;
  return {trend_of(w), degrees(std::atan2(w.d, horizontal))};
}

}  // namespace

Vec3 normalized(const Vec3& v) {
  const double length = std::sqrt(dot(v, v));
  if (length == 0.0) return {0.0, 0.0, 1.0};
  return {v.e / length, v.n / length, v.d / length};
}

Vec3 line_direction(double trend, double plunge) {
  const double t = radians(trend);
  const double p = radians(plunge);
  return {std::cos(p) * std::sin(t), std::cos(p) * std::cos(t), std::sin(p)};
}

TrendPlunge trend_plunge(const Vec3& v) { return downward_trend_plunge(v, std::hypot(v.e, v.n)); }

Vec3 pole_of_plane(double strike, double dip) { return line_direction(strike - 90.0, 90.0 - dip); }

TrendPlunge axis_trend_plunge(const Vec3& axis) {
  const double horizontal = std::hypot(axis.e, axis.n);
  if (horizontal <= kLevelTolerance) return {0.0, 90.0};
  if (std::fabs(axis.d) > kLevelTolerance) return downward_trend_plunge(axis, horizontal);
  // Horizontal: the trend in [270, 360) or [0, 90), so that the strike of
  // the plane (trend + 90) is in [0, 180); due east-west reads 270.
  const bool flip = std::fabs(axis.n) <= kLevelTolerance ? axis.e > 0.0 : axis.n < 0.0;
  return {trend_of(flip ? -axis : axis), 0.0};
}

StrikeDip axis_plane(const Vec3& axis) {
  const TrendPlunge tp = axis_trend_plunge(axis);
  if (tp.plunge == 90.0) return {0.0, 0.0};
  double strike = tp.trend + 90.0;
  if (strike >= 360.0) strike -= 360.0;
  return {strike, 90.0 - tp.plunge};
}

Vec3 great_circle_direction(double strike, double dip, double t) {
  const Vec3 s = line_direction(strike, 0.0);
  const Vec3 down = line_direction(strike + 90.0, dip);
  const double a = radians(t);
  return {std::cos(a) * s.e + std::sin(a) * down.e, std::cos(a) * s.n + std::sin(a) * down.n,
          std::cos(a) * s.d + std::sin(a) * down.d};
}

TrendPlunge rake_line(double strike, double dip, double rake) {
  return trend_plunge(great_circle_direction(strike, dip, rake));
}

}  // namespace kvx::orient
