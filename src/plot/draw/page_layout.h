// The geometry of the page, in millimetres (the SVG's viewBox is the page in
// mm, so its user units are mm and text sizes are print sizes). The page is
// as wide as asked (174 mm, a journal's full page, by default) and as high
// as its parts need: several arrangements are laid out and the lowest page
// is taken, so that no band of the page is left blank.
//
// The title, when there is one, spans the page's top. Where the net takes
// the page's left (net_at_left), the legend goes in the column on its
// right, or starts there and goes on under the net in two columns, or
// under the net and a side panel beside it; on narrower pages the net spans
// the page and the legend goes under it, in two columns when that is lower,
// a side panel at the top of the first column or in a row of its own with
// its caption beside it. The side panel is the rose's: a square drawing of
// the width it is given with its caption under (or beside) it, placed by
// Arrangement::place_rose in each arrangement's slot for it (beside the
// net, under the net, in the legend's column, atop a column under the
// net); a second panel of that kind goes in the same slots, under the
// first. Legend lines are wrapped to their column's width (text_fit.h); a
// column is broken only between sections, files or sets, never inside the
// lines of one.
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
  double width = 0.0;  // of its column
};

// What the page holds besides the net: the title, the legend and where it
// is asked to go, and the side panel's caption (null: no side panel).
struct PageContent {
  double width = kDefaultWidth;
  LegendPlace legend_place = LegendPlace::automatic;
  std::string title;
  std::vector<LegendEntry> legend;
  const std::vector<std::string>* rose_caption = nullptr;
};

struct PageLayout {
  double width = 0.0;
  double height = 0.0;
  std::vector<std::string> title;  // its lines, wrapped, centred on the page
  double title_y = 0.0;            // the baseline of its first line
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

PageLayout page_layout(const PageContent& content);

}  // namespace kvx::plot
