/*
 * Judges how well a record's geometry fixes its plane, and places a pole's region on the sphere.
 * Directions and lines are compared as axes, so opposite ones count as equal; wide_reason holds
 * these angles and the dips against fixed limits. region_outline needs only a region's pole, axes
 * and semi-axes, so it serves one moved by centred_at equally well.
 */
#include "orient/uncertainty/region.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orient/uncertainty/reduced_angle.h"
#include "truedip/checks.h"

namespace kvx::orient {

namespace {

using Obs = truedip::Observation<double>;
using truedip::RecordCase;

Vec3 combine(double a, const Vec3& x, double b, const Vec3& y) {
  return {a * x.e + b * y.e, a * x.n + b * y.n, a * x.d + b * y.d};
}

// The angle between two directions modulo 180, in [0, 90].
double axial_gap(double a, double b) {
  // For 350 and 10 the difference 340 reduces to 160, and the smaller of 160 and 20 gives 20.
  const double d = uncertainty_parts::reduced_angle(a - b, 180.0);
  return std::min(d, 180.0 - d);
}

}  // namespace

double direction_separation(const truedip::Observation<double>& o) {
  if (o.kind != RecordCase::two_dips) return std::numeric_limits<double>::quiet_NaN();
  return axial_gap(o.azimuth1, o.azimuth2);
}

double strike_separation(const truedip::Observation<double>& o) {
  if (o.kind == RecordCase::two_dips) return std::numeric_limits<double>::quiet_NaN();
  return axial_gap(o.azimuth1, o.azimuth2);
}

double line_separation(const truedip::Observation<double>& o) {
  if (o.kind != RecordCase::two_dips) return std::numeric_limits<double>::quiet_NaN();
  const Vec3 a = line_direction(o.azimuth1, o.dipa1);
  const Vec3 b = line_direction(o.azimuth2, o.dipa2);
  // The absolute value makes the lines axes; the cap at 1 keeps a dot product rounded above it
  // from giving NaN.
  return degrees(std::acos(std::min(1.0, std::fabs(dot(a, b)))));
}

WideReason wide_reason(const truedip::Observation<double>& o) {
  if (o.kind == RecordCase::two_dips) {
    // The order decides: directions 10 degrees apart with both dips 85 give close_directions, not
    // steep_lines.
    if (direction_separation(o) < 20.0) return WideReason::close_directions;
    if (std::min(o.dipa1, o.dipa2) >= 80.0) return WideReason::steep_lines;
    if (std::max(o.dipa1, o.dipa2) < 5.0) return WideReason::shallow_dips;
    if (line_separation(o) < 30.0) return WideReason::close_lines;
    return WideReason::large_errors;
  }
  if (axial_gap(o.azimuth1, o.azimuth2) < 20.0) return WideReason::near_strike;
  if (o.dipa1 < 5.0) return WideReason::shallow_dips;
  return WideReason::large_errors;
}

PoleRegion PoleRegion::centred_at(const Vec3& centre) const {
  PoleRegion r = *this;
  r.pole = centre;
  // Taking out the part along the new centre leaves a tangent vector; the semi-axes and deviations
  // stay as copied.
  r.major_axis = normalized(combine(1.0, major_axis, -dot(major_axis, centre), centre));
  // The minor axis: normal to the pole and the major axis, on its old side.
  const Vec3& u = r.major_axis;
  Vec3 v = cross(centre, u);
  // The cross product's sign depends on handedness, so it is flipped where needed to keep the
  // outline's sense of turning.
  if (dot(v, minor_axis) < 0.0) v = -v;
  r.minor_axis = v;
  return r;
}

std::vector<Vec3> region_outline(const PoleRegion& region, int count) {
  std::vector<Vec3> points;
  points.reserve(static_cast<std::size_t>(count));
  const double a = radians(region.major);
  const double b = radians(region.minor);
  for (int i = 0; i < count; ++i) {
    const double t = 2.0 * kPi * i / count;
    const double x = a * std::cos(t);
    const double y = b * std::sin(t);
    const double r = std::hypot(x, y);
    // With both semi-axes zero, x / r would be 0 / 0, so every point is the pole.
    if (r == 0.0) {
      points.push_back(region.pole);
      continue;
    }
    const Vec3 along = combine(x / r, region.major_axis, y / r, region.minor_axis);
    points.push_back(combine(std::cos(r), region.pole, std::sin(r), along));
  }
  return points;
}

}  // namespace kvx::orient
