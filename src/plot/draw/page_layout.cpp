#include "plot/draw/page_layout.h"

#include <algorithm>
#include <cmath>

#include "plot/draw/text_fit.h"

namespace kvx::plot {

namespace {

// The entries wrapped to the width, placed from (x, y) down; returns the
// height they take.
double place_legend(const std::vector<LegendEntry>& legend, double width, double x, double y,
                    std::vector<PlacedEntry>& out) {
  const double top = y;
  for (const LegendEntry& entry : legend) {
    PlacedEntry placed{entry, {}, x, y + kLineHeight / 2.0};
    if (entry.kind == LegendEntry::Kind::gap) {
      y += kLineHeight / 2.0;
    } else {
      const bool heading = entry.kind == LegendEntry::Kind::heading;
      const double room = (width - (heading ? 0.0 : kSwatchRoom)) / kFontSize;
      if (entry.kind == LegendEntry::Kind::file) {
        placed.lines = {fit_file_name(entry.text, room)};
      } else {
        placed.lines = wrap_text(entry.text, room, heading ? Weight::bold : Weight::regular);
      }
      if (placed.lines.empty()) placed.lines.emplace_back();
      y += kLineHeight * static_cast<double>(placed.lines.size());
    }
    out.push_back(std::move(placed));
  }
  return y - top;
}

// The legend in two columns of the given width from (x, y), split where
// the taller column is lowest, between sections or between files (never
// inside a file's lines or a section's figures); returns the height.
double place_in_two_columns(const std::vector<LegendEntry>& legend, double width, double x,
                            double y, std::vector<PlacedEntry>& out) {
  using Kind = LegendEntry::Kind;
  std::vector<PlacedEntry> one;
  const double total = place_legend(legend, width, x, y, one);
  std::size_t best = legend.size();
  double best_height = total;
  for (std::size_t s = 1; s < legend.size(); ++s) {
    const Kind kind = legend[s].kind;
    if (kind != Kind::gap && kind != Kind::file && kind != Kind::group && kind != Kind::heading) {
      continue;
    }
    const double first = one[s].y - kLineHeight / 2.0 - y;
    const double second = total - first - (kind == Kind::gap ? kLineHeight / 2.0 : 0.0);
    if (std::max(first, second) < best_height) {
      best_height = std::max(first, second);
      best = s;
    }
  }
  std::vector<LegendEntry> left(legend.begin(), legend.begin() + static_cast<long>(best));
  std::vector<LegendEntry> right(legend.begin() + static_cast<long>(best), legend.end());
  if (!right.empty() && right.front().kind == Kind::gap) right.erase(right.begin());
  const double h1 = place_legend(left, width, x, y, out);
  const double h2 = place_legend(right, width, x + width + kGap, y, out);
  return std::max(h1, h2);
}

// The rose's caption wrapped to the width.
std::vector<std::string> wrap_caption(const std::vector<std::string>& phrases, double width) {
  std::vector<std::string> lines;
  for (const std::string& phrase : phrases) {
    for (std::string& line : wrap_text(phrase, width / kFontSize)) lines.push_back(std::move(line));
  }
  return lines;
}

// The page's parts as one arrangement places them.
struct Arrangement {
  const std::vector<LegendEntry>& legend;
  const std::vector<std::string>* caption;
  PageLayout base;     // the net, the legend's column width, the page's width
  double panel = 0.0;  // the net's panel, square
  double rose_r = 0.0;
  double rose_height = 0.0;  // the rose panel with its caption

  void place_rose(PageLayout& l, double centre_x, double top) const {
    l.rose = {centre_x, top + kRoseLabelRoom + rose_r, rose_r};
    l.rose_caption_x = centre_x;
    l.rose_caption_y = top + 2.0 * (rose_r + kRoseLabelRoom) + kFontSize * 0.7;
  }

  // The legend beside the net; the rose (if any) under the legend or under
  // the net.
  PageLayout beside(bool rose_under_net) const {
    PageLayout l = base;
    const double x = l.width - kMargin - l.legend_width;
    double bottom = std::max(kMargin + panel,
                             kMargin + place_legend(legend, l.legend_width, x, kMargin, l.legend));
    if (caption) {
      if (rose_under_net) {
        place_rose(l, l.net.cx, kMargin + panel + kGap);
        bottom = std::max(bottom, kMargin + panel + kGap + rose_height);
      } else {
        const double top = bottom + kGap;
        place_rose(l, x + l.legend_width / 2.0, top);
        bottom = top + rose_height;
      }
    }
    l.height = bottom + kMargin;
    return l;
  }

  // The rose beside the net, the legend under both in two columns.
  PageLayout rose_beside() const {
    PageLayout l = base;
    const double x = l.width - kMargin - l.legend_width;
    place_rose(l, x + l.legend_width / 2.0, kMargin + std::max(0.0, (panel - rose_height) / 2.0));
    const double top = kMargin + std::max(panel, rose_height) + kGap;
    l.legend_width = (l.width - 2.0 * kMargin - kGap) / 2.0;
    l.height = top + place_in_two_columns(legend, l.legend_width, kMargin, top, l.legend) + kMargin;
    return l;
  }

  // The net across the page; the rose under it at the left, its caption on
  // its right; the legend under them.
  PageLayout stacked() const {
    PageLayout l = base;
    double y = kMargin + panel + kGap;
    if (caption) {
      const double side = 2.0 * (rose_r + kRoseLabelRoom);
      l.rose = {kMargin + kRoseLabelRoom + rose_r, y + kRoseLabelRoom + rose_r, rose_r};
      l.rose_caption_centred = false;
      l.rose_caption_x = kMargin + side + kGap / 2.0;
      l.rose_caption = wrap_caption(*caption, l.width - kMargin - l.rose_caption_x);
      const double text = kLineHeight * static_cast<double>(l.rose_caption.size());
      l.rose_caption_y = l.rose.cy - text / 2.0 + kLineHeight / 2.0 + 0.35 * kFontSize;
      y += std::max(side, text) + kGap;
    }
    // In two columns where that makes the legend a third lower (many files).
    std::vector<PlacedEntry> two;
    const double column = (l.width - 2.0 * kMargin - kGap) / 2.0;
    const double one_high = place_legend(legend, l.legend_width, kMargin, y, l.legend);
    const double two_high = place_in_two_columns(legend, column, kMargin, y, two);
    const bool in_two = two_high < one_high * 2.0 / 3.0;
    if (in_two) {
      l.legend = std::move(two);
      l.legend_width = column;
    }
    l.height = y + (in_two ? two_high : one_high) + kMargin;
    return l;
  }
};

}  // namespace

PageLayout page_layout(double width, const std::vector<LegendEntry>& legend,
                       const std::vector<std::string>* rose_caption) {
  Arrangement a{legend, rose_caption, {}};
  a.base.width = width;
  a.base.legend_width = legend_column_width(width);
  const double r = net_radius(width);
  a.panel = 2.0 * (r + kLabelRoom);
  a.base.net = {kMargin + kLabelRoom + r, kMargin + kLabelRoom + r, r};
  if (rose_caption) {
    a.rose_r =
        wide_page(width) ? std::min(0.6 * r, a.base.legend_width / 2.0 - kRoseLabelRoom) : 0.45 * r;
    // The caption as wide as the legend's column.
    a.base.rose_caption = wrap_caption(*rose_caption, a.base.legend_width);
    a.rose_height = 2.0 * (a.rose_r + kRoseLabelRoom) +
                    kLineHeight * static_cast<double>(a.base.rose_caption.size());
  }
  if (!wide_page(width)) return a.stacked();
  // The lowest page, the first of equals.
  PageLayout best = a.beside(false);
  if (rose_caption) {
    for (PageLayout other : {a.beside(true), a.rose_beside()}) {
      if (other.height < best.height - 0.01) best = std::move(other);
    }
  }
  return best;
}

}  // namespace kvx::plot
