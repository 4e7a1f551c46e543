// The geometry of the page, in millimetres (the SVG's viewBox is the page in
// mm, so its user units are mm and text sizes are print sizes). The page is
// as wide as asked (174 mm, a journal's full page, by default) and as high
// as its parts need. From kWideFrom on, the net takes the page's left and
// the legend's column its right; the rose panel goes where the page grows
// least: under the legend, under the net, or in the legend's column beside
// the net with the legend below both in two columns. On narrower pages the
// net spans the page, with the rose (its caption beside it) and the legend
// below it. Legend lines
// are wrapped to their column's width (text_fit.h).
#pragma once

#include <string>
#include <vector>

#include "plot/draw/legend.h"
#include "plot/draw/page_geometry.h"
#include "plot/svg/svg_text.h"

namespace kvx::plot {

// A legend entry placed: its lines of text, wrapped, where its swatch
// starts and where its first line's middle is.
struct PlacedEntry {
  LegendEntry entry;
  std::vector<std::string> lines;
  double x = 0.0;
  double y = 0.0;
};

struct PageLayout {
  double width = 0.0;
  double height = 0.0;
  Frame net;
  Frame rose;                             // when the rose panel is drawn
  std::vector<std::string> rose_caption;  // its lines, wrapped
  // The caption's place: centred below the rose, or from x on its right.
  bool rose_caption_centred = true;
  double rose_caption_x = 0.0;
  double rose_caption_y = 0.0;  // the baseline of the caption's first line
  double legend_width = 0.0;    // of a column of the legend
  std::vector<PlacedEntry> legend;
  // The friction chart's box (friction_chart.h), when it is drawn.
  bool chart = false;
  double chart_x = 0.0;
  double chart_y = 0.0;
  double chart_width = 0.0;
  double chart_height = 0.0;
};

// The page: rose_caption is null when the rose panel is not drawn, else
// its caption's phrases, each wrapped on its own.
PageLayout page_layout(double width, const std::vector<LegendEntry>& legend,
                       const std::vector<std::string>* rose_caption);

}  // namespace kvx::plot
