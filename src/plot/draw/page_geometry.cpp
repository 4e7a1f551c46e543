#include "plot/draw/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace kvx::plot {

bool wide_page(double width) { return width >= kWideFrom; }

double legend_column_width(double width) {
  return wide_page(width) ? std::clamp(0.36 * width, kMinLegendWidth, 110.0)
                          : width - 2.0 * kMargin;
}

double net_radius(double width) {
  const double panel = wide_page(width) ? width - 2.0 * kMargin - kGap - legend_column_width(width)
                                        : width - 2.0 * kMargin;
  return panel / 2.0 - kLabelRoom;
}

int density_cells(double width) {
  const double cells = std::ceil(2.0 * net_radius(width) / kGridSpacing);
  return static_cast<int>(std::clamp(cells, 100.0, 400.0));
}

}  // namespace kvx::plot
