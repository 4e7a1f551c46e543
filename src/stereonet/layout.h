// The geometry of the page, in millimetres: the net on the left, the rose
// panel beside it when drawn, the legend on the right; the page as large as
// they need.
#pragma once

#include <vector>

#include "stereonet/legend.h"
#include "stereonet/svg_text.h"

namespace kvx::stereonet {

// Sizes of the page's parts (mm).
inline constexpr double kMargin = 8.0;
inline constexpr double kNetRadius = 60.0;
inline constexpr double kLabelRoom = 10.0;  // room for the labels round a circle
inline constexpr double kRoseRadius = 42.0;
inline constexpr double kLegendWidth = 84.0;
inline constexpr double kLineHeight = 4.6;  // a line of the legend
inline constexpr double kFontSize = 3.2;    // the legend's text

struct Layout {
  double width = 0.0;
  double height = 0.0;
  Frame net;
  Frame rose;  // when the rose panel is drawn
  double legend_x = 0.0;
  double legend_y = 0.0;  // the middle of the legend's first line
};

// The height a legend entry takes: a line, half a line for a gap.
double entry_height(const LegendEntry& entry);

Layout page_layout(bool rose_panel, const std::vector<LegendEntry>& legend);

}  // namespace kvx::stereonet
