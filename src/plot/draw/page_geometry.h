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
inline constexpr double kLabelHeight = 5.6;    // above and below it: the ticks and N or S
inline constexpr double kRoseLabelRoom = 5.0;  // round the rose: its ticks and N
inline constexpr double kGap = 5.0;            // between panels
inline constexpr double kSwatchRoom = 4.6;     // from a legend entry's swatch to its text
inline constexpr double kColumnGap = 3.4;      // between the legend's columns
inline constexpr double kWideFrom = 150.0;     // the legend beside the net from this width
inline constexpr double kMinLegendWidth = 58.0;
inline constexpr double kGridSpacing = 0.4;  // the density grid's spacing on the page

// Where the legend goes: as the width decides (beside the net from
// kWideFrom, below it on narrower pages), beside or below the net at any
// width, or nowhere.
enum class LegendPlace { automatic, beside, below, none };

inline constexpr double kMinBesideWidth = 100.0;  // the narrowest page with the legend beside
inline constexpr double kStackGap = 1.7;          // between parts one above the other
inline constexpr double kTitleSize = 3.17;        // the title: 9 pt bold
inline constexpr double kTitleLineHeight = 3.8;

// True from kWideFrom on: the legend's column beside the net.
bool wide_page(double width);
// True when the net takes the page's left and a column its right: on a wide
// page, or with the legend beside the net asked for.
bool net_at_left(double width, LegendPlace place = LegendPlace::automatic);
// The width of the column beside the net (net_at_left), else of the page's
// text under the net.
double legend_column_width(double width, LegendPlace place = LegendPlace::automatic);
// The net's radius on a page of the given width.
double net_radius(double width, LegendPlace place = LegendPlace::automatic);
// The density grid's cells across the net on a page of the given width
// (kGridSpacing apart, 100 to 400).
int density_cells(double width, LegendPlace place = LegendPlace::automatic);

}  // namespace kvx::plot
