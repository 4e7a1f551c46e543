// sin and cos together, by their series for the many small angles of the
// probabilities' quadratures (kinematic_chances.cpp, probability.cpp).
#pragma once

#include <cmath>

namespace kvx::orient {

// sin and cos by their series where |x| <= 2 (the terms left out are under
// 4e-10), fewer terms below 0.3 (under 1e-14), else the library's: most
// points of the quadrature lie within a few degrees of their pole. The
// coefficients are 1 / k!, as constants: a division in the sum would cost
// more than the rest of it.
inline void sin_cos(double x, double& s, double& c) {
  constexpr double k3 = -1.0 / 6.0, k5 = 1.0 / 120.0, k7 = -1.0 / 5040.0, k9 = 1.0 / 362880.0,
                   k11 = -1.0 / 39916800.0, k13 = 1.0 / 6227020800.0, k15 = -1.0 / 1307674368000.0;
  constexpr double k2 = -1.0 / 2.0, k4 = 1.0 / 24.0, k6 = -1.0 / 720.0, k8 = 1.0 / 40320.0,
                   k10 = -1.0 / 3628800.0, k12 = 1.0 / 479001600.0, k14 = -1.0 / 87178291200.0,
                   k16 = 1.0 / 20922789888000.0;
  const double y = x * x;
  if (y < 0.09) {
    s = x * (1.0 + y * (k3 + y * (k5 + y * (k7 + y * (k9 + y * k11)))));
    c = 1.0 + y * (k2 + y * (k4 + y * (k6 + y * (k8 + y * (k10 + y * k12)))));
    return;
  }
  if (y > 4.0) {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  s = x * (1.0 + y * (k3 + y * (k5 + y * (k7 + y * (k9 + y * (k11 + y * (k13 + y * k15)))))));
  c = 1.0 + y * (k2 + y * (k4 + y * (k6 + y * (k8 + y * (k10 + y * (k12 + y * (k14 + y * k16)))))));
}

}  // namespace kvx::orient
