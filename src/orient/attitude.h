// Attitudes: planes by strike and dip, lines by trend and plunge, and the
// unit vectors (vec3.h) they stand for.
//
// Conventions, throughout the library:
// - a plane's strike is given by the right-hand rule: the dip is to the
//   right of the strike, so the dip direction is the strike plus 90;
// - directions are taken on the lower hemisphere (down >= 0) where an axis
//   is meant: a pole and its opposite are one axis;
// - angles are degrees; trends and strikes in [0, 360), plunges and dips in
//   [0, 90].
#pragma once

#include "orient/vec3.h"

namespace kvx::orient {

struct TrendPlunge {
  double trend = 0.0;
  double plunge = 0.0;
};

struct StrikeDip {
  double strike = 0.0;
  double dip = 0.0;
};

// The direction of trend and plunge.
Vec3 line_direction(double trend, double plunge);
// Trend and plunge of a direction taken on the lower hemisphere; trend in
// [0, 360). No rule for horizontal or vertical axes (axis_trend_plunge).
TrendPlunge trend_plunge(const Vec3& v);

// The pole (normal, lower hemisphere) of the plane of strike and dip, the dip
// to the right of the strike: trend strike - 90, plunge 90 - dip.
Vec3 pole_of_plane(double strike, double dip);

// The one rule by which an axis is read as a line or as the plane normal to
// it, so that every figure the programs print of one axis agrees:
// - axis_trend_plunge: trend and plunge on the lower hemisphere. A
//   horizontal axis takes the trend that puts the strike of its plane in
//   [0, 180); a vertical one reads trend 0, plunge 90. "Horizontal" and
//   "vertical" allow 1e-9 of rounding in sums (the data's own step is 0.1
//   degrees, 1.7e-3).
// - axis_plane: the plane normal to the axis by the right-hand rule: a
//   horizontal plane reads 0/0, a vertical one strike in [0, 180).
TrendPlunge axis_trend_plunge(const Vec3& axis);
StrikeDip axis_plane(const Vec3& axis);

// A point of the plane's great circle: the strike direction at t = 0, the dip
// direction at t = 90, the opposite strike at t = 180 (t in degrees).
Vec3 great_circle_direction(double strike, double dip, double t);

// The line at rake `rake` in the plane of strike and dip (right-hand rule):
// the angle in the plane from the strike's direction toward the dip, 0 to
// 180 degrees, 90 straight down the dip; its trend and plunge, lower
// hemisphere (Ragan 2009, Structural Geology: An Introduction to
// Geometrical Techniques, 4th ed.: the pitch of a line in its plane).
TrendPlunge rake_line(double strike, double dip, double rake);

}  // namespace kvx::orient
