// The parts of the picture beside the net: the rose panel and the legend,
// and the circle with its ticks that the net and the rose panel share.
#pragma once

#include <string>
#include <vector>

#include "orient/rose.h"
#include "plot/draw/legend.h"
#include "plot/draw/page_layout.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// The circle of class cls round the frame, and outward ticks every 10
// degrees: `major` long at N, E, S and W, `minor` long elsewhere.
void write_circle_with_ticks(XmlWriter& w, const Frame& f, const char* cls, double major,
                             double minor);

// The phrases of the rose panel's caption: what was counted, the bins, what
// the rings count, and the planes left out.
std::vector<std::string> rose_caption(const orient::RoseCounts& rose);

// <g class="rose">: rings at round counts with their labels, a petal per
// bin that holds strikes (its area in proportion to the count, drawn with
// its opposite; data-count its count), the frame and the caption.
void write_rose_panel(XmlWriter& w, const PageLayout& layout, const orient::RoseCounts& rose);

// <g class="legend">: each entry's lines from layout.legend, its swatch
// before the first. planes: the great circles are drawn (a file's swatch
// shows their line behind its marker). interactive: the entries of a file,
// a record group, a set, the unassigned poles and the lines each in a <g
// class="entry" data-toggle="CLASS"> that the page's script makes a switch
// of the marks of that class (file-K, group-K, set-K, unassigned, lines).
void write_legend(XmlWriter& w, const PageLayout& layout, bool planes, bool interactive = false);

}  // namespace kvx::plot
