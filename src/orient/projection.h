// The projection of directions onto the net.
//
// The net is seen from above with north up; a point of the net has x to the
// east and y to the north, the primitive circle is the unit circle, and a
// direction at the angle theta from the vertical (the centre) lies at the
// radius
//   equal-area (Schmidt):   r = sqrt(2) sin(theta / 2) = sqrt(1 - down)
//   equal-angle (Wulff):    r = tan(theta / 2) = sqrt((1 - down) / (1 + down))
// Both formulas hold on the upper hemisphere too (down < 0), which the
// density grid uses just outside the primitive.
#pragma once

#include <cstddef>

#include "orient/vec3.h"

namespace kvx::orient {

struct Point {
  double x = 0.0;  // east, primitive radius 1
  double y = 0.0;  // north
};

enum class Net { equal_area, equal_angle };

// The point of the net of a direction (any hemisphere but straight up).
Point project(Net net, const Vec3& v);
// The direction of a point of the net: the lower hemisphere inside the
// primitive, the upper one outside (equal-area: up to the radius sqrt(2)).
Vec3 unproject(Net net, Point p);
// The cell holding an axis (taken on the lower hemisphere) in a grid of
// cells x cells squares over the equal-area net's square [-1, 1]^2, counted
// row by row from the south-west corner: equal areas of the sphere.
std::size_t equal_area_cell(const Vec3& axis, int cells);

// The largest stretch of the projection (length on the net per radian on the
// sphere) at directions no farther than theta (radians) from straight down.
double max_scale(Net net, double theta);

}  // namespace kvx::orient
