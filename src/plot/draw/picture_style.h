// The picture's style sheet: every colour, line width, marker look and text
// size of the picture, in the <style> block at its top so that it can be
// restyled. Sizes are in the page's millimetres; text sizes are print sizes
// in points (layout.h).
#pragma once

#include <string>

#include "plot/draw/scene.h"

namespace kvx::plot {

// The radius of a pole's marker: filled with a white halo, or small and
// hollow when there are many (Scene::many_poles).
double pole_radius(bool many);

// The style sheet for what the content shows.
std::string style_sheet(const Scene& content);

// The fill of the density band `band` (from 1) of `bands`, pale to dark.
std::string band_colour(int band, int bands);

}  // namespace kvx::plot
