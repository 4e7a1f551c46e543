/*
 * Places the net, the optional rose and the legend from left to right, then sizes the page round
 * them; legend entries affect only the height.
 */
#include "stereonet/layout.h"

#include <algorithm>

namespace kvx::stereonet {

double entry_height(const LegendEntry& entry) {
  return entry.kind == LegendEntry::Kind::gap ? kLineHeight * 0.5 : kLineHeight;
}

Layout page_layout(bool rose_panel, const std::vector<LegendEntry>& legend) {
  Layout l;
  const double panel = 2.0 * (kNetRadius + kLabelRoom);
  l.net = {kMargin + kLabelRoom + kNetRadius, kMargin + kLabelRoom + kNetRadius, kNetRadius};
  double x = kMargin + panel;
  if (rose_panel) {
    l.rose = {x + 6.0 + kRoseRadius + kLabelRoom, l.net.cy - 4.0, kRoseRadius};
    x += 6.0 + 2.0 * (kRoseRadius + kLabelRoom);
  }
  l.legend_x = x + 4.0;
  l.legend_y = kMargin + kLabelRoom + 2.0;
  double legend_height = 2.0;
  for (const LegendEntry& entry : legend) legend_height += entry_height(entry);
  l.width = l.legend_x + kLegendWidth + kMargin;
  // The net panel sets a least height of 156 mm; 28 full legend lines (128.8 mm) need 158.8 mm and
  // stretch the page.
  l.height = std::max(kMargin * 2 + panel, l.legend_y + legend_height + kMargin);
  return l;
}

}  // namespace kvx::stereonet
