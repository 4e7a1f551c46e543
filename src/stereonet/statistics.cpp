/*
 * Accumulates poles into a few running sums and turns them into axial and Fisher statistics on
 * request. add feeds both the orientation tensor, where a pole and its opposite count alike, and
 * the vector sum, where the sign matters. summary only reads these sums, so it can be called
 * between additions; it takes the axes from symmetric_eigen and the Fisher figures from the length
 * of the sum.
 */
#include "stereonet/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kvx::stereonet {

namespace {

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }

}  // namespace

Eigen3 symmetric_eigen(const std::array<std::array<double, 3>, 3>& m) {
  // Cyclic Jacobi rotations: a few sweeps bring a 3x3 matrix to diagonal form
  // to the last bit.
  double a[3][3];
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      a[i][j] = m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  }
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off == 0.0) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        // An entry that is already zero needs no rotation and would divide by zero in theta.
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        // This is the smaller of the two possible tangents, so a rotation never exceeds 45
        // degrees. For equal diagonal entries 2, 2 and an off-diagonal 1, theta is 0 and t is 1,
        // and the diagonal becomes 1 and 3.
        const double t =
            (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p];
          const double akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // The rows are turned after the columns and read their updated values; both halves are
        // needed to keep the matrix symmetric and its eigenvalues unchanged.
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k];
          const double aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p];
          const double vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  std::array<int, 3> order = {0, 1, 2};
  // Sorts indices, not values, so each eigenvalue stays paired with its column of v.
  std::sort(order.begin(), order.end(), [&](int x, int y) { return a[x][x] > a[y][y]; });
  Eigen3 result;
  for (std::size_t i = 0; i < 3; ++i) {
    const int k = order[i];
    result.values[i] = a[k][k];
    result.vectors[i] = normalized({v[0][k], v[1][k], v[2][k]});
  }
  return result;
}

void OrientationStatistics::add(const Vec3& pole) {
  ++count_;
  tensor_[0] += pole.e * pole.e;
  tensor_[1] += pole.e * pole.n;
  tensor_[2] += pole.e * pole.d;
  tensor_[3] += pole.n * pole.n;
  tensor_[4] += pole.n * pole.d;
  tensor_[5] += pole.d * pole.d;
  sum_.e += pole.e;
  sum_.n += pole.n;
  sum_.d += pole.d;
}

Summary OrientationStatistics::summary() const {
  Summary s;
  s.count = count_;
  if (count_ == 0) return s;
  const double n = static_cast<double>(count_);
  const std::array<std::array<double, 3>, 3> t = {{{tensor_[0], tensor_[1], tensor_[2]},
                                                   {tensor_[1], tensor_[3], tensor_[4]},
                                                   {tensor_[2], tensor_[4], tensor_[5]}}};
  const Eigen3 eigen = symmetric_eigen(t);
  const double trace = tensor_[0] + tensor_[3] + tensor_[5];
  for (std::size_t i = 0; i < 3; ++i) {
    // Rounding may leave a tiny negative value where the exact one is 0.
    s.eigenvalues[i] = std::max(0.0, eigen.values[i] / trace);
  }
  s.mean_pole = lower(eigen.vectors[0]);
  s.girdle_pole = lower(eigen.vectors[2]);

  // Rounding could lift the length above n and make the spread negative, hence the cap.
  s.resultant = std::min(n, std::sqrt(dot(sum_, sum_)));
  // Sums of equal vectors may round a hair below n: treat a dispersion below
  // the rounding of the sums as none.
  double spread = n - s.resultant;
  if (spread < n * 1e-12) spread = 0.0;
  if (count_ >= 2) {
    s.fisher_defined = true;
    s.fisher_k = spread == 0.0 ? std::numeric_limits<double>::infinity() : (n - 1.0) / spread;
    if (spread == 0.0) {
      s.alpha95 = 0.0;
    } else {
      // With n = 10 and R = 9.9, k is 90 and c about 0.996, giving some 5.1 degrees. Two
      // perpendicular poles give c near -6.9, which the clamp turns into 180 degrees.
      const double c = 1.0 - spread / s.resultant * (std::pow(20.0, 1.0 / (n - 1.0)) - 1.0);
      s.alpha95 = degrees(std::acos(std::clamp(c, -1.0, 1.0)));
    }
  }
  return s;
}

}  // namespace kvx::stereonet
