// The eigenvalues and eigenvectors of a symmetric 3x3 matrix (an orientation
// tensor), by cyclic Jacobi rotations.
#pragma once

#include <array>

#include "orient/attitude.h"
#include "orient/projection.h"

namespace kvx::orient {

// Eigenvalues (largest first) and unit eigenvectors of a symmetric 3x3 matrix.
struct Eigen3 {
  std::array<double, 3> values{};
  std::array<Vec3, 3> vectors{};
};
Eigen3 symmetric_eigen(const std::array<std::array<double, 3>, 3>& m);

}  // namespace kvx::orient
