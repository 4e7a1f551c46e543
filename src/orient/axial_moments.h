// The sums of a group of axes that do not depend on any axis of its own:
// the count, the weights, the orientation tensor and the fourth moments,
// gathered in any order. From them: the principal axes, and the means of
// products of the axes' components along any four directions (what the
// eigenvector cones and the shape test need).
#pragma once

#include <array>
#include <cstdint>

#include "orient/symmetric_eigen.h"
#include "orient/vec3.h"

namespace kvx::orient {

// m += w p p^T, for a symmetric tensor kept as its entries ee, en, ed, nn,
// nd, dd (an orientation tensor's sum of outer products).
inline void add_outer(std::array<double, 6>& m, double w, const Vec3& p) {
  m[0] += w * p.e * p.e;
  m[1] += w * p.e * p.n;
  m[2] += w * p.e * p.d;
  m[3] += w * p.n * p.n;
  m[4] += w * p.n * p.d;
  m[5] += w * p.d * p.d;
}

struct AxialMoments {
  std::int64_t count = 0;
  double weight = 0.0;             // sum of w
  double weight2 = 0.0;            // sum of w^2
  std::array<double, 6> tensor{};  // sum of w p p^T: ee, en, ed, nn, nd, dd
  // sum of w p_i p_j p_k p_l: one sum for each (e, n, d) count of a + b + c = 4
  // (fourth_index).
  std::array<double, 15> fourth{};

  void add(const Vec3& pole, double w = 1.0);
  // A point standing for `count` poles of the given weight sums.
  void add(const Vec3& axis, double count, double w, double w2);
  double effective_count() const;  // (sum w)^2 / sum(w^2)
  // The weighted mean of (a . p)(b . p)(c . p)(d . p) over the poles.
  double fourth_mean(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) const;
};

// Eigenvalues of the orientation tensor normalised to sum 1 (a value below
// 1e-12 of rounding is 0) and their axes, largest first. Axes.
Eigen3 principal_axes(const AxialMoments& m);

}  // namespace kvx::orient
