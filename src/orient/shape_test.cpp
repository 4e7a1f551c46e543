/*
 * Decides cluster or girdle from the sign of D once its error is allowed for. shape_test takes D
 * from the eigenvalues and its variance from fourth moments along the matching eigenvectors, so
 * axes must hold them largest first. student_t95 then sets the margin.
 */
#include "orient/shape_test.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

namespace {

// t(0.95; df) for df = 1 to 30.
constexpr double kStudent95[] = {6.3138, 2.9200, 2.3534, 2.1318, 2.0150, 1.9432, 1.8946, 1.8595,
                                 1.8331, 1.8125, 1.7959, 1.7823, 1.7709, 1.7613, 1.7531, 1.7459,
                                 1.7396, 1.7341, 1.7291, 1.7247, 1.7207, 1.7171, 1.7139, 1.7109,
                                 1.7081, 1.7056, 1.7033, 1.7011, 1.6991, 1.6973};

double cornish_fisher(double df) {
  const double z = 1.6448536269514722;
  const double z3 = z * z * z;
  const double z5 = z3 * z * z;
  return z + (z3 + z) / (4.0 * df) + (5.0 * z5 + 16.0 * z3 + 3.0 * z) / (96.0 * df * df);
}

}  // namespace

double student_t95(double df) {
  // The series gives about 1.6972 at 30, so it meets the table's last entry closely.
  if (df >= 30.0) return cornish_fisher(df);
  if (df <= 1.0) return kStudent95[0];
  const double i = std::floor(df);
  // Here 1 < df < 30, so k + 1 is at most 29, the last entry; df = 2.5 gives 2.9200 - 0.5 * 0.5666
  // = 2.6367.
  const auto k = static_cast<std::size_t>(i) - 1;
  return kStudent95[k] + (df - i) * (kStudent95[k + 1] - kStudent95[k]);
}

ShapeTest shape_test(const AxialMoments& m, const Eigen3& axes) {
  ShapeTest t;
  const double n = m.effective_count();
  // The result keeps its default call, too_few.
  if (m.count < 3 || n < 3.0) return t;
  const std::array<double, 3> coefficient = {1.0, -3.0, 2.0};
  const std::array<double, 3>& s = axes.values;
  t.statistic = s[0] - 3.0 * s[1] + 2.0 * s[2];
  double mean_d2 = 0.0;
  for (std::size_t p = 0; p < 3; ++p) {
    for (std::size_t q = 0; q < 3; ++q) {
      const Vec3& ep = axes.vectors[p];
      const Vec3& eq = axes.vectors[q];
      // Squaring d gives nine products, whose weighted means sum to the mean of d^2.
      mean_d2 += coefficient[p] * coefficient[q] * m.fourth_mean(ep, ep, eq, eq);
    }
  }
  // Rounding can take a near-zero variance below 0, which would make the root NaN.
  const double variance = std::max(mean_d2 - t.statistic * t.statistic, 0.0);
  t.standard_error = std::sqrt(variance / (n - 1.0));
  t.critical = student_t95(n - 1.0);
  if (t.statistic + t.critical * t.standard_error < 0.0) {
    t.call = ShapeCall::girdle;
  } else if (t.statistic - t.critical * t.standard_error > 0.0) {
    t.call = ShapeCall::cluster;
  } else {
    t.call = ShapeCall::undecided;
  }
  return t;
}

}  // namespace kvx::orient
