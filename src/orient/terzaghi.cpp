#include "orient/terzaghi.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

double terzaghi_weight(const TerzaghiLine& t, const Vec3& pole) {
  // sin b = |cos theta|, b at least the minimum bias angle.
  const double sin_b = std::fabs(dot(normalized(t.line), pole));
  return 1.0 / std::max(sin_b, std::sin(radians(t.min_angle)));
}

}  // namespace kvx::orient
