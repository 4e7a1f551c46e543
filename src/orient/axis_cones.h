// Confidence regions of a group's axes shaped like the data: ellipses on the
// sphere about the principal axis (a cluster's mean) or the least axis (a
// girdle's pole, the fold axis of cylindrically folded bedding).
//
// - Eigenvector cones (Fisher, Lewis & Embleton 1987, 3.2): with the
//   eigenvalues S and axes e of the orientation tensor and u_i = x . e_i,
//   the cone about axis c (the others a, b) has G_ab = mean(u_a u_b u_c^2) /
//   ((S_c - S_a)(S_c - S_b)), F = G^-1 of eigenvalues f_k, and the semi-axes
//   asin(sqrt(q / (n f_k))) along F's eigenvectors.
// - Bootstrap cones (Tauxe, Kylstra & Constable 1991): the axis of each of B
//   resamples of the axes (with replacement, each keeping its weight), their
//   covariance in the tangent plane at the sample's axis, and the ellipse
//   {y : y^T C^-1 y <= q}.
// q is the 95% point for n axes: the large-sample -2 ln 0.05 = 5.99 would
// cover the true axis only 88-93% of the time at n = 25 to 50 (simulated), so
// Hotelling's T^2 point for a mean of n tangent vectors is taken instead,
// q = 2 n / (n - 2) F(2, n - 2; 0.95) = n (20^(2 / (n - 2)) - 1), which is
// 5.99 for many axes and holds 95% within a point or two at every n from 3
// (doc/statistics.md gives the simulations).
#pragma once

#include <cstdint>
#include <vector>

#include "orient/axial_moments.h"
#include "orient/symmetric_eigen.h"
#include "orient/vec3.h"

namespace kvx::orient {

enum class ConeMethod : std::uint8_t { none, eigenvector, bootstrap, fisher };

// A 95% region about an axis: semi-axes in degrees (at most 90) along unit
// tangent vectors at the axis. Method fisher: the circle of Fisher's alpha95,
// for two poles.
struct Cone95 {
  ConeMethod method = ConeMethod::none;
  Vec3 axis{};  // the centre, lower hemisphere
  Vec3 major_axis{};
  Vec3 minor_axis{};
  double semi_major = 0.0;
  double semi_minor = 0.0;
  int resamples = 0;  // bootstrap: B
  bool defined() const { return method != ConeMethod::none; }
};

// The 95% point q for n axes (n > 2) above.
double cone_quantile(double n);

// The eigenvector cone about axes.vectors[c] (c = 0 the principal axis, 2
// the least) from the moments, n their effective count. Method none where two
// of the eigenvalues involved are equal (no axis to be confident of) or
// n <= 2.
Cone95 eigenvector_cone(const AxialMoments& m, const Eigen3& axes, std::size_t c);

// The bootstrap cone about axes.vectors[c] of the poles given as w p (each
// vector's length its weight), with `resamples` resamples drawn by
// std::mt19937_64 seeded from the poles themselves (their bits, sorted, so
// the same poles in any order give the same cone). n: their effective count.
Cone95 bootstrap_cone(const std::vector<Vec3>& weighted_poles, const Eigen3& axes, std::size_t c,
                      double n, int resamples);

}  // namespace kvx::orient
