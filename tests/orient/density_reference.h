// The density at one direction summed plainly over every pole, from the
// methods' published formulas, for the tests of the grid (poles as axes;
// n poles):
//   exponential Kamb (Vollmer 1995): sum of exp(f (|x . p| - 1)),
//     f = 2 (1 + n / 9), in units of sigma = sqrt(n (f / 2 - 1)) / f; a pole
//     whose weight is below exp(-20) is not counted, as the program states;
//   Kamb (1959): the poles in the cone of 9 / (n + 9) of the hemisphere
//     (|x . p| >= 1 - A), in units of sqrt(n A (1 - A));
//   Schmidt: the poles within the 1% circle (|x . p| >= 0.99), in percent.
#pragma once

#include <cmath>
#include <vector>

#include "orient/density.h"

namespace kvx_test {

inline double density_reference(kvx::orient::ContourMethod method,
                                const std::vector<kvx::orient::Vec3>& poles,
                                const kvx::orient::Vec3& x) {
  using kvx::orient::ContourMethod;
  const double n = static_cast<double>(poles.size());
  double sum = 0.0;
  for (const kvx::orient::Vec3& p : poles) {
    const double c = std::fabs(x.e * p.e + x.n * p.n + x.d * p.d);
    switch (method) {
      case ContourMethod::exp_kamb: {
        const double f = 2.0 * (1.0 + n / 9.0);
        if (f * (c - 1.0) >= -20.0) sum += std::exp(f * (c - 1.0));
        break;
      }
      case ContourMethod::kamb:
        if (c >= 1.0 - 9.0 / (n + 9.0)) sum += 1.0;
        break;
      case ContourMethod::schmidt:
        if (c >= 0.99) sum += 1.0;
        break;
    }
  }
  switch (method) {
    case ContourMethod::exp_kamb: {
      const double f = 2.0 * (1.0 + n / 9.0);
      return sum / (std::sqrt(n * (f / 2.0 - 1.0)) / f);
    }
    case ContourMethod::kamb: {
      const double a = 9.0 / (n + 9.0);
      return sum / std::sqrt(n * a * (1.0 - a));
    }
    case ContourMethod::schmidt:
      break;
  }
  return 100.0 * sum / n;
}

inline double kamb_sigmas_at(const std::vector<kvx::orient::Vec3>& poles,
                             const kvx::orient::Vec3& x) {
  return density_reference(kvx::orient::ContourMethod::exp_kamb, poles, x);
}

}  // namespace kvx_test
