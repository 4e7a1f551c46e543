// Orientation statistics of poles, gathered one pole at a time in constant
// memory: the orientation tensor (mean of p p^T, the poles taken as axes) and
// the vector sum of the lower-hemisphere poles.
#pragma once

#include <array>
#include <cstdint>

#include "stereonet/geometry.h"

namespace kvx::stereonet {

// Eigenvalues (largest first) and unit eigenvectors of a symmetric 3x3 matrix.
struct Eigen3 {
  std::array<double, 3> values{};
  std::array<Vec3, 3> vectors{};
};
Eigen3 symmetric_eigen(const std::array<std::array<double, 3>, 3>& m);

struct Summary {
  std::int64_t count = 0;
  // Normalised eigenvalues S1 >= S2 >= S3 (sum 1) and their axes, each on the
  // lower hemisphere: the mean pole (principal axis) and the pole of the
  // best-fit girdle (smallest).
  std::array<double, 3> eigenvalues{};
  Vec3 mean_pole{};
  Vec3 girdle_pole{};
  // Fisher statistics of the lower-hemisphere poles: resultant length R,
  // precision k = (n - 1) / (n - R) (infinite when all poles coincide) and
  // the 95% cone alpha95 in degrees. k and alpha95 need two poles at least.
  double resultant = 0.0;
  bool fisher_defined = false;
  double fisher_k = 0.0;
  double alpha95 = 0.0;
};

class OrientationStatistics {
 public:
  // pole: a unit vector on the lower hemisphere.
  void add(const Vec3& pole);
  std::int64_t count() const { return count_; }
  Summary summary() const;

 private:
  std::int64_t count_ = 0;
  std::array<double, 6> tensor_{};  // ee, en, ed, nn, nd, dd
  Vec3 sum_{};
};

}  // namespace kvx::stereonet
