// An angle reduced into [0, m) as the true-dip solver reduces it, without
// the remainder for the angles a record and its region mostly have.
#pragma once

#include "truedip/angle_math.h"

namespace kvx::orient::uncertainty_parts {

// truedip::reduce_angle(x, m) to the last bit, without its remainder where
// x lies within a modulus of [0, m): the remainder is then x less m or x
// itself (exact).
inline double reduced_angle(double x, double m) {
  if (x >= m && x < 2.0 * m) return x - m;
  if (x < 0.0 && x > -m) return x + m;
  return truedip::reduce_angle(x, m);
}

}  // namespace kvx::orient::uncertainty_parts
