// Simulated poles for the tests of the statistics: Fisher clusters, great
// circle girdles and uniform axes, each returned on the lower hemisphere as
// korvanplot gives them.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"

namespace kvx_test {

using kvx::orient::normalized;
using kvx::orient::Vec3;

inline Vec3 lower_axis(const Vec3& v) { return v.d < 0.0 ? -v : v; }

// The direction at angle theta from axis, at azimuth phi about it (radians).
inline Vec3 around(const Vec3& axis, double theta, double phi) {
  const Vec3 ref = std::fabs(axis.d) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  const Vec3 u = normalized(cross(axis, ref));
  const Vec3 v = cross(axis, u);
  const double s = std::sin(theta);
  const double c = std::cos(theta);
  return normalized({c * axis.e + s * (std::cos(phi) * u.e + std::sin(phi) * v.e),
                     c * axis.n + s * (std::cos(phi) * u.n + std::sin(phi) * v.n),
                     c * axis.d + s * (std::cos(phi) * u.d + std::sin(phi) * v.d)});
}

// n poles of Fisher's distribution of precision k about the axis.
inline std::vector<Vec3> fisher_poles(std::size_t n, const Vec3& axis, double k,
                                      std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit;
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < n; ++i) {
    // cos theta = 1 + ln(u + (1 - u) exp(-2k)) / k: the inverse of its
    // distribution function.
    const double u = unit(rng);
    const double w = 1.0 + std::log(u + (1.0 - u) * std::exp(-2.0 * k)) / k;
    out.push_back(lower_axis(
        around(axis, std::acos(std::clamp(w, -1.0, 1.0)), 2.0 * kvx::orient::kPi * unit(rng))));
  }
  return out;
}

// n axes of the bipolar Watson distribution of concentration kappa >= 0
// about the axis: t = |cos theta| has the density exp(kappa t^2) on [0, 1],
// drawn from the density exp(kappa t) (its inverse distribution function)
// and kept with the probability exp(kappa (t^2 - t)) <= 1.
inline std::vector<Vec3> watson_poles(std::size_t n, const Vec3& axis, double kappa,
                                      std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit;
  std::vector<Vec3> out;
  while (out.size() < n) {
    const double u = unit(rng);
    const double t = kappa > 0.0 ? 1.0 + std::log(u + (1.0 - u) * std::exp(-kappa)) / kappa : u;
    if (unit(rng) >= std::exp(kappa * (t * t - t))) continue;
    out.push_back(lower_axis(
        around(axis, std::acos(std::clamp(t, 0.0, 1.0)), 2.0 * kvx::orient::kPi * unit(rng))));
  }
  return out;
}

inline std::vector<Vec3> uniform_axes(std::size_t n, std::mt19937_64& rng) {
  std::normal_distribution<double> normal;
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(lower_axis(normalized({normal(rng), normal(rng), normal(rng)})));
  }
  return out;
}

// n poles spread evenly along the great circle normal to axis, each moved
// off it by a normal deviate of `spread` degrees.
inline std::vector<Vec3> girdle_poles(std::size_t n, const Vec3& axis, double spread,
                                      std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit;
  std::normal_distribution<double> off(0.0, kvx::orient::radians(spread));
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < n; ++i) {
    const double theta = kvx::orient::kPi / 2.0 + off(rng);
    out.push_back(lower_axis(around(axis, theta, 2.0 * kvx::orient::kPi * unit(rng))));
  }
  return out;
}

// The angle between two axes, degrees.
inline double axial_angle(const Vec3& a, const Vec3& b) {
  return kvx::orient::degrees(
      std::acos(std::min(1.0, std::fabs(kvx::orient::dot(normalized(a), normalized(b))))));
}

}  // namespace kvx_test
