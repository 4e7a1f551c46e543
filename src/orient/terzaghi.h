// Terzaghi's (1965) correction for the sampling bias of a scanline,
// borehole or wall: a plane crossing the sampling line at the angle b (90
// degrees less the angle between its pole and the line) is met in
// proportion to sin b, so its pole weighs 1 / sin b = 1 / |cos theta|,
// theta the angle between pole and line; b is raised to a minimum bias angle
// so that planes nearly parallel to the line cannot dominate (15 degrees:
// at most 1 / sin 15 = 3.864). Axes.
#pragma once

#include "orient/vec3.h"

namespace kvx::orient {

inline constexpr double kDefaultTerzaghiMinAngle = 15.0;

struct TerzaghiLine {
  Vec3 line{};  // the sampling line: a scanline, a borehole, or a wall's normal
  double min_angle = kDefaultTerzaghiMinAngle;  // degrees, above 0
};

// The weight of a pole (unit vector, either hemisphere).
double terzaghi_weight(const TerzaghiLine& t, const Vec3& pole);

}  // namespace kvx::orient
