/*
 * Derives the page's measures in a chain from its width and the legend's place: whether the net
 * stands at the left sets the column's width, then the net's radius, then the density grid.
 */
#include "plot/draw/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace kvx::plot {

bool wide_page(double width) { return width >= kWideFrom; }

bool net_at_left(double width, LegendPlace place) {
  return wide_page(width) || place == LegendPlace::beside;
}

double legend_column_width(double width, LegendPlace place) {
  if (wide_page(width)) return std::clamp(0.36 * width, kMinLegendWidth, 110.0);
  // Beside the net on a narrow page (kMinBesideWidth and over).
  if (place == LegendPlace::beside) return 0.45 * width;
  return width - 2.0 * kMargin;
}

double net_radius(double width, LegendPlace place) {
  // At 174 mm the column is 0.36 * 174 = 62.64, so the panel is 96.36 and the radius 41.18.
  const double panel = net_at_left(width, place)
                           ? width - 2.0 * kMargin - kGap - legend_column_width(width, place)
                           : width - 2.0 * kMargin;
  return panel / 2.0 - kLabelRoom;
}

int density_cells(double width, LegendPlace place) {
  const double cells = std::ceil(2.0 * net_radius(width, place) / kGridSpacing);
  return static_cast<int>(std::clamp(cells, 100.0, 400.0));
}

}  // namespace kvx::plot
