// The plane model of the dip tests, in double precision and apart from the
// program's code: an apparent dip a seen along azimuth t on the plane of
// strike S and true dip D satisfies tan(a) = tan(D) sin(t - S).
#pragma once

#include <cmath>

namespace kvx_test {

inline constexpr double kModelPi = 3.14159265358979323846;
inline double radians(double d) { return d * kModelPi / 180.0; }
inline double degrees(double r) { return r * 180.0 / kModelPi; }

// The difference a - b of two azimuths, in (-180, 180].
inline double azimuth_gap(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// The apparent dip along azimuth t of the plane with strike S and true dip
// D; negative where the plane rises along t.
inline double apparent_dip(double strike, double dip, double t) {
  return degrees(std::atan(std::tan(radians(dip)) * std::sin(radians(t - strike))));
}

}  // namespace kvx_test
