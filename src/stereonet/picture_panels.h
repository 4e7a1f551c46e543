// The parts of the picture beside the net: the rose panel and the legend,
// and the circle with its ticks that the net and the rose panel share.
#pragma once

#include <vector>

#include "stereonet/layout.h"
#include "stereonet/legend.h"
#include "stereonet/rose.h"
#include "stereonet/xml_writer.h"

namespace kvx::stereonet {

// The circle of class cls round the frame, and outward ticks every 10
// degrees: `major` long at N, E, S and W, `minor` long elsewhere.
void write_circle_with_ticks(XmlWriter& w, const Frame& f, const char* cls, double major,
                             double minor);

// <g class="rose">: rings at a quarter, half and three quarters of the
// largest petal's area, a petal per bin that holds strikes (its area in
// proportion to the count, drawn with its opposite), the frame and a
// caption.
void write_rose_panel(XmlWriter& w, const Frame& f, const RoseCounts& rose);

// <g class="legend">: each entry a line of text from layout.legend_x and
// legend_y down, its swatch before it.
void write_legend(XmlWriter& w, const Layout& layout, const std::vector<LegendEntry>& entries);

}  // namespace kvx::stereonet
