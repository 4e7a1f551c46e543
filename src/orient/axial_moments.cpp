#include "orient/axial_moments.h"

namespace kvx::orient {

namespace {

// Sums of unit vectors carry rounding of about 1e-16 each: an eigenvalue
// below this is taken as exactly 0.
constexpr double kEigenTolerance = 1e-12;

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }

// The place of the fourth moment with a east, b north and c down factors
// (a + b + c = 4) among the 15: by a from 4 down, then b from 4 - a down.
constexpr std::size_t fourth_index(int a, int b) {
  // Before a: the rows of a' > a, each of 5 - a' places.
  std::size_t k = 0;
  for (int row = 4; row > a; --row) k += static_cast<std::size_t>(5 - row);
  return k + static_cast<std::size_t>(4 - a - b);
}

}  // namespace

void AxialMoments::add(const Vec3& pole, double w) { add(pole, 1.0, w, w * w); }

void AxialMoments::add(const Vec3& axis, double n, double w, double w2) {
  count += static_cast<std::int64_t>(n);
  weight += w;
  weight2 += w2;
  const double e = axis.e;
  const double no = axis.n;
  const double d = axis.d;
  add_outer(tensor, w, axis);
  const double pe[5] = {1.0, e, e * e, e * e * e, e * e * e * e};
  const double pn[5] = {1.0, no, no * no, no * no * no, no * no * no * no};
  const double pd[5] = {1.0, d, d * d, d * d * d, d * d * d * d};
  std::size_t k = 0;
  for (int a = 4; a >= 0; --a) {
    for (int b = 4 - a; b >= 0; --b) {
      fourth[k++] += w * pe[a] * pn[b] * pd[4 - a - b];
    }
  }
}

double AxialMoments::effective_count() const {
  return weight2 > 0.0 ? weight * weight / weight2 : 0.0;
}

double AxialMoments::fourth_mean(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) const {
  if (weight <= 0.0) return 0.0;
  const double va[3] = {a.e, a.n, a.d};
  const double vb[3] = {b.e, b.n, b.d};
  const double vc[3] = {c.e, c.n, c.d};
  const double vd[3] = {d.e, d.n, d.d};
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) {
          int counts[3] = {0, 0, 0};
          ++counts[i];
          ++counts[j];
          ++counts[k];
          ++counts[l];
          sum += va[i] * vb[j] * vc[k] * vd[l] * fourth[fourth_index(counts[0], counts[1])];
        }
      }
    }
  }
  return sum / weight;
}

Eigen3 principal_axes(const AxialMoments& m) {
  const std::array<double, 6>& t = m.tensor;
  Eigen3 e = symmetric_eigen({{{t[0], t[1], t[2]}, {t[1], t[3], t[4]}, {t[2], t[4], t[5]}}});
  const double trace = t[0] + t[3] + t[5];
  for (std::size_t i = 0; i < 3; ++i) {
    const double v = trace > 0.0 ? e.values[i] / trace : 0.0;
    e.values[i] = v < kEigenTolerance ? 0.0 : v;
    e.vectors[i] = lower(e.vectors[i]);
  }
  return e;
}

}  // namespace kvx::orient
