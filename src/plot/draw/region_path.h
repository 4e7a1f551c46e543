// The outline of a pole's 95% region as path data: the closed curve of
// directions on the sphere (region_outline), projected with the net's
// projection. Where it crosses the primitive the part on the upper
// hemisphere is drawn as its opposite, the antipodal part on the other
// side of the net: the path is then cut into pieces that end on the
// primitive; a region wholly on one side is one closed ring.
#pragma once

#include "orient/uncertainty/region.h"
#include "plot/store/plane_store.h"
#include "plot/svg/svg_text.h"

namespace kvx::plot {

// The number of points of the outline of a region of that semi-major axis
// (degrees): 24 for a small one, up to 96.
int outline_points(double major);

// Appends the outline (line segments through `count` points) to the path.
void append_region_outline(PathData& path, orient::Net net, const Frame& frame,
                           const orient::PoleRegion& region, int count);

// The region a drawn plane carries (its pole from its strike and dip).
orient::PoleRegion plane_region(const Plane& plane);

}  // namespace kvx::plot
