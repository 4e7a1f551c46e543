// The page's measures that follow from its width alone, in millimetres:
// the print sizes of text and margins, the room of the net and of the
// legend's column, and the density grid's resolution on the page.
#pragma once

namespace kvx::plot {

// The picture's width (mm): a journal's full page by default; below the
// least a legible net needs and above the most are refused.
inline constexpr double kDefaultWidth = 174.0;
inline constexpr double kMinWidth = 60.0;
inline constexpr double kMaxWidth = 500.0;

// Print sizes (mm); 1 pt = 25.4 / 72 mm.
inline constexpr double kPoint = 25.4 / 72.0;
inline constexpr double kFontSize = 2.83;      // the text: 8 pt
inline constexpr double kCardinalSize = 3.17;  // N, E, S, W: 9 pt
inline constexpr double kLineHeight = 3.4;     // a line of text (1.2 times its size)
inline constexpr double kMargin = 5.0;
inline constexpr double kLabelRoom = 7.0;      // round the net: its ticks and N, E, S, W
inline constexpr double kRoseLabelRoom = 5.0;  // round the rose: its ticks and N
inline constexpr double kGap = 5.0;            // between panels
inline constexpr double kSwatchRoom = 5.5;     // from a legend entry's swatch to its text
inline constexpr double kWideFrom = 150.0;     // the legend beside the net from this width
inline constexpr double kMinLegendWidth = 58.0;
inline constexpr double kGridSpacing = 0.4;  // the density grid's spacing on the page

// True from kWideFrom on: the legend's column beside the net.
bool wide_page(double width);
// The width of a column of the legend.
double legend_column_width(double width);
// The net's radius on a page of the given width.
double net_radius(double width);
// The density grid's cells across the net on a page of the given width
// (kGridSpacing apart, 100 to 400).
int density_cells(double width);

}  // namespace kvx::plot
