// The picture's style sheet: every colour, line width, marker look and text
// size of the picture, in the <style> block at its top so that it can be
// restyled. Sizes are in the page's millimetres; text sizes are print sizes
// in points (layout.h).
#pragma once

#include <string>

#include "plot/draw/scene.h"

namespace kvx::plot {

// The radius of a pole's marker (mm): 0.6 for up to 30 poles on the net of
// a full page (kDefaultWidth), in proportion to the net's radius on another
// page, and smaller as the fourth root of the poles' number beyond 30
// (0.33 at 300 on a full page, 0.25 at 300 on a column), so that a cluster's
// markers do not merge into a blot over its density; 0.25 at least.
double pole_radius(double net_radius, std::int64_t poles);

// The style sheet for what the content shows.
std::string style_sheet(const Scene& content);

// The fill of the density band `band` (from 1) of `bands`, pale to dark.
std::string band_colour(int band, int bands);

}  // namespace kvx::plot
