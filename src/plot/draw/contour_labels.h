// The levels written on the contour lines, where there is room: each
// level's number on the widest of its rings, at the first of the ring's
// eight outermost points (east, west, north, south, then the diagonals)
// where the label lies inside the net, clear of the labels written before
// it and of every other ring (so between its line's neighbours). A ring narrower than kLabelledRing
// both ways is not labelled. The labels are 8 pt on a white halo of their own.
#pragma once

#include "plot/draw/scene.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

inline constexpr double kLabelledRing = 4.0;  // mm on the page

// <g class="contour-labels">: <text class="contour-label" data-sigma (or
// data-percent)> a label.
void write_contour_labels(XmlWriter& w, const Frame& net, const DensityBands& density);

}  // namespace kvx::plot
