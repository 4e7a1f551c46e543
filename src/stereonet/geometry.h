// Directions on the lower hemisphere and their projection onto the net.
//
// This is a drawing program: its projection, statistics and density
// arithmetic is double precision. (The binary32 rule of the dip conversion
// concerns the numbers korvandelix writes; the strikes and dips read here are
// those binary32 values.)
//
// A direction is a unit vector (east, north, down). The net is seen from
// above with north up; a point of the net has x to the east and y to the
// north, the primitive circle is the unit circle, and a direction at the angle
// theta from the vertical (the centre) lies at the radius
//   equal-area (Schmidt):   r = sqrt(2) sin(theta / 2) = sqrt(1 - down)
//   equal-angle (Wulff):    r = tan(theta / 2) = sqrt((1 - down) / (1 + down))
// Both formulas hold on the upper hemisphere too (down < 0), which the
// density grid uses just outside the primitive.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace kvx::stereonet {

inline constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees) { return degrees * (kPi / 180.0); }
inline double degrees(double radians) { return radians * (180.0 / kPi); }

struct Vec3 {
  double e = 0.0;  // east
  double n = 0.0;  // north
  double d = 0.0;  // down
};
inline double dot(const Vec3& a, const Vec3& b) { return a.e * b.e + a.n * b.n + a.d * b.d; }
inline Vec3 operator-(const Vec3& a) { return {-a.e, -a.n, -a.d}; }
Vec3 normalized(const Vec3& v);

struct Point {
  double x = 0.0;  // east, primitive radius 1
  double y = 0.0;  // north
};

// The direction of trend and plunge, in degrees.
Vec3 line_direction(double trend, double plunge);
// Trend and plunge (degrees) of a direction taken on the lower hemisphere;
// trend in [0, 360).
struct TrendPlunge {
  double trend = 0.0;
  double plunge = 0.0;
};
TrendPlunge trend_plunge(const Vec3& v);

// The pole (normal, lower hemisphere) of the plane of strike and dip, the dip
// to the right of the strike: trend strike - 90, plunge 90 - dip.
Vec3 pole_of_plane(double strike, double dip);
// The plane whose pole is the axis v: strike in [0, 360) and dip.
struct StrikeDip {
  double strike = 0.0;
  double dip = 0.0;
};
StrikeDip plane_of_pole(const Vec3& v);

enum class Net { equal_area, equal_angle };

// The point of the net of a direction (any hemisphere but straight up).
Point project(Net net, const Vec3& v);
// The direction of a point of the net: the lower hemisphere inside the
// primitive, the upper one outside (equal-area: up to the radius sqrt(2)).
Vec3 unproject(Net net, Point p);
// The cell holding an axis (taken on the lower hemisphere) in a grid of
// cells x cells squares over the equal-area net's square [-1, 1]^2, counted
// row by row from the south-west corner: equal areas of the sphere.
std::size_t equal_area_cell(const Vec3& axis, int cells);

// The largest stretch of the projection (length on the net per radian on the
// sphere) at directions no farther than theta (radians) from straight down.
double max_scale(Net net, double theta);

// A point of the plane's great circle: the strike direction at t = 0, the dip
// direction at t = 90, the opposite strike at t = 180 (t in degrees).
Vec3 great_circle_direction(double strike, double dip, double t);

}  // namespace kvx::stereonet
