// Directions as unit vectors (east, north, down), and degrees and radians.
//
// The orientation library computes in double precision: it draws and
// analyses the strikes and dips korvandelix writes, which are binary32
// values themselves, so nothing here is bound to the dip conversion's
// binary32 rule.
#pragma once

#include <cmath>

namespace kvx::orient {

inline constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees) { return degrees * (kPi / 180.0); }
inline double degrees(double radians) { return radians * (180.0 / kPi); }

struct Vec3 {
  double e = 0.0;  // east
  double n = 0.0;  // north
  double d = 0.0;  // down
};
inline double dot(const Vec3& a, const Vec3& b) { return a.e * b.e + a.n * b.n + a.d * b.d; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.n * b.d - a.d * b.n, a.d * b.e - a.e * b.d, a.e * b.n - a.n * b.e};
}
inline Vec3 operator-(const Vec3& a) { return {-a.e, -a.n, -a.d}; }
// The unit vector along v; straight down for the zero vector.
Vec3 normalized(const Vec3& v);

}  // namespace kvx::orient
