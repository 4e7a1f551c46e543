#include "plot/draw/page_layout.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "plot/draw/text_fit.h"

namespace kvx::plot {

namespace {

using Kind = LegendEntry::Kind;
using Entries = std::span<const LegendEntry>;

// A column of the legend may break before these: between sections, files,
// record groups and sets, never inside the lines of one.
bool breaks_before(Kind kind) {
  return kind == Kind::gap || kind == Kind::file || kind == Kind::group || kind == Kind::heading ||
         kind == Kind::set;
}

// The entries wrapped to the width, placed from (x, y) down; returns the
// height they take.
double place_legend(Entries legend, double width, double x, double y,
                    std::vector<PlacedEntry>& out) {
  const double top = y;
  for (const LegendEntry& entry : legend) {
    PlacedEntry placed{entry, {}, x, y + kLineHeight / 2.0, width};
    if (entry.kind == Kind::gap) {
      y += kLineHeight / 2.0;
    } else if (entry.kind == Kind::scale) {
      // The bar, its levels under it.
      y += 2.0 * kLineHeight;
    } else {
      const bool heading = entry.kind == Kind::heading;
      const bool across = heading || entry.kind == Kind::note;
      const double room = (width - (across ? 0.0 : kSwatchRoom)) / kFontSize;
      if (entry.kind == Kind::file) {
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

// The tops of the entries placed in one column of the width, from 0, and
// the column's height last.
std::vector<double> entry_tops(Entries legend, double width) {
  std::vector<PlacedEntry> placed;
  const double total = place_legend(legend, width, 0.0, 0.0, placed);
  std::vector<double> tops;
  for (const PlacedEntry& p : placed) tops.push_back(p.y - kLineHeight / 2.0);
  tops.push_back(total);
  return tops;
}

// The entries from `from` on without a gap at their head.
Entries from_entry(Entries legend, std::size_t from) {
  Entries rest = legend.subspan(from);
  while (!rest.empty() && rest.front().kind == Kind::gap) rest = rest.subspan(1);
  return rest;
}

// The legend in two columns of the given width from (x, y), the first
// starting `offset` lower (under a panel), split where the taller column is
// lowest; returns the height, the offset included.
double place_in_two_columns(Entries legend, double width, double x, double y, double offset,
                            std::vector<PlacedEntry>& out) {
  const std::vector<double> tops = entry_tops(legend, width);
  const double total = tops.back();
  std::size_t best = legend.size();
  double best_height = offset + total;
  for (std::size_t s = offset > 0.0 ? 0 : 1; s < legend.size(); ++s) {
    if (!breaks_before(legend[s].kind)) continue;
    if (s > 0 && legend[s - 1].kind == Kind::heading) continue;  // a heading stays with its lines
    const double first = tops[s];
    const double second = total - first - (legend[s].kind == Kind::gap ? kLineHeight / 2.0 : 0.0);
    const double height = std::max(offset + first, second);
    if (height < best_height - 1e-9) {
      best_height = height;
      best = s;
    }
  }
  const double h1 = place_legend(legend.first(best), width, x, y + offset, out);
  const double h2 = place_legend(from_entry(legend, best), width, x + width + kColumnGap, y, out);
  // A panel alone in the first column ends it without the gap under it.
  return std::max(best == 0 ? offset - kStackGap : offset + h1, h2);
}

// The phrases wrapped to the width, each on its own lines.
std::vector<std::string> wrap_caption(const std::vector<std::string>& phrases, double width) {
  std::vector<std::string> lines;
  for (const std::string& phrase : phrases) {
    for (std::string& line : wrap_text(phrase, width / kFontSize)) lines.push_back(std::move(line));
  }
  return lines;
}

// The rose's radius at most in a column under the net.
constexpr double kColumnRose = 9.0;

// The page's parts as the arrangements place them.
struct Arrangement {
  explicit Arrangement(const PageContent& c) : content(c), legend(c.legend) {}
  const PageContent& content;
  Entries legend;
  Entries notes;            // across the page above the columns, on a narrow page
  PageLayout base;          // the page's width, the title and the net
  double top = 0.0;         // of the net's panel, under the title
  double panel = 0.0;       // the net's panel: its width
  double panel_high = 0.0;  // and height (N and S need less room than E and W)
  double column = 0.0;
  bool rose = false;

  // The rose of radius r centred on x from top, its caption under it
  // wrapped to the width (its phrases run on as sentences when `run_on`);
  // returns the height it takes.
  double place_rose(PageLayout& l, double x, double from, double r, double width,
                    bool run_on = false) const {
    l.rose = {x, from + kRoseLabelRoom + r, r};
    if (run_on) {
      std::string text;
      for (const std::string& phrase : *content.rose_caption) {
        text += (text.empty() ? "" : ". ") + phrase;
      }
      l.rose_caption = wrap_caption({text}, width);
    } else {
      l.rose_caption = wrap_caption(*content.rose_caption, width);
    }
    l.rose_caption_centred = true;
    l.rose_caption_x = x;
    // Under the rose's ticks (1.8 mm), the caption's capitals from its top.
    const double caption_top = from + kRoseLabelRoom + 2.0 * r + 2.6;
    l.rose_caption_y = caption_top + 0.75 * kFontSize;
    return caption_top - from + kLineHeight * static_cast<double>(l.rose_caption.size());
  }

  double column_x() const { return base.width - kMargin - column; }
  double net_r() const { return base.net.radius; }
  double wide_rose_r() const { return std::min(0.6 * net_r(), column / 2.0 - kRoseLabelRoom); }
  double under_column() const { return (base.width - 2.0 * kMargin - kColumnGap) / 2.0; }

  // The legend in the column beside the net; the rose (if any) under the
  // legend or under the net.
  PageLayout beside(bool rose_under_net) const {
    PageLayout l = base;
    l.legend_width = column;
    double bottom =
        std::max(top + panel_high, top + place_legend(legend, column, column_x(), top, l.legend));
    if (rose) {
      if (rose_under_net) {
        const double from = top + panel_high + kStackGap;
        bottom = std::max(bottom, from + place_rose(l, l.net.cx, from, wide_rose_r(), panel));
      } else {
        const double from = bottom + kStackGap;
        bottom = from + place_rose(l, column_x() + column / 2.0, from, wide_rose_r(), column);
      }
    }
    l.height = bottom + kMargin;
    return l;
  }

  // The rose (if any) at the top of the column beside the net, the legend
  // under it down to the net's foot, the rest under the net in two columns.
  PageLayout flowing() const {
    PageLayout l = base;
    double from = top;
    if (rose) {
      from += place_rose(l, column_x() + column / 2.0, top, wide_rose_r(), column) + kStackGap;
    }
    const std::vector<double> tops = entry_tops(legend, column);
    // The most entries that end by the net's foot.
    std::size_t fit = 0;
    for (std::size_t s = 1; s <= legend.size(); ++s) {
      const bool whole = s == legend.size();
      if (!whole && !breaks_before(legend[s].kind)) continue;
      if (!whole && legend[s - 1].kind == Kind::heading) continue;
      if (from + tops[s] <= top + panel_high + 1e-9) fit = s;
    }
    l.legend_width = column;
    double bottom = std::max(top + panel_high, from + place_legend(legend.first(fit), column,
                                                                   column_x(), from, l.legend));
    const Entries rest = from_entry(legend, fit);
    if (!rest.empty()) {
      const double y = bottom + kStackGap;
      l.legend_width = under_column();
      bottom = y + place_in_two_columns(rest, under_column(), kMargin, y, 0.0, l.legend);
      // The column beside the net keeps its width: a placed entry's lines
      // are wrapped to the width they were placed at.
    }
    l.height = bottom + kMargin;
    return l;
  }

  // The rose (if any) beside the net, the legend under both in two columns.
  PageLayout rose_beside() const {
    PageLayout l = base;
    double bottom = top + panel_high;
    if (rose) {
      // Centred beside the net.
      PageLayout probe = base;
      const double h = place_rose(probe, 0.0, 0.0, wide_rose_r(), column);
      const double from = top + std::max(0.0, (panel_high - h) / 2.0);
      bottom = std::max(
          bottom, from + place_rose(l, column_x() + column / 2.0, from, wide_rose_r(), column));
    }
    if (!legend.empty()) {
      const double y = bottom + kStackGap;
      l.legend_width = under_column();
      bottom = y + place_in_two_columns(legend, under_column(), kMargin, y, 0.0, l.legend);
    }
    l.height = bottom + kMargin;
    return l;
  }

  // The net across the page; the rose under it at the left, its caption on
  // its right; the legend under them, in two columns when that makes it a
  // third lower.
  // The legend's leading lines across the page from y; returns the height.
  double place_notes(PageLayout& l, double y) const {
    if (notes.empty()) return 0.0;
    return place_legend(notes, base.width - 2.0 * kMargin, kMargin, y, l.legend) + kStackGap;
  }

  PageLayout stacked() const {
    PageLayout l = base;
    double y = top + panel_high + kStackGap;
    y += place_notes(l, y);
    if (rose) {
      const double rose_r = 0.45 * net_r();
      const double side = 2.0 * (rose_r + kRoseLabelRoom);
      l.rose = {kMargin + kRoseLabelRoom + rose_r, y + kRoseLabelRoom + rose_r, rose_r};
      l.rose_caption_centred = false;
      l.rose_caption_x = kMargin + side + kGap / 2.0;
      l.rose_caption = wrap_caption(*content.rose_caption, l.width - kMargin - l.rose_caption_x);
      const double text = kLineHeight * static_cast<double>(l.rose_caption.size());
      l.rose_caption_y = l.rose.cy - text / 2.0 + kLineHeight / 2.0 + 0.35 * kFontSize;
      y += std::max(side, text) + kStackGap;
    }
    if (legend.empty()) {
      l.height = y - kStackGap + kMargin;
      return l;
    }
    std::vector<PlacedEntry> two;
    const double one_high = place_legend(legend, column, kMargin, y, l.legend);
    const double two_high = place_in_two_columns(legend, under_column(), kMargin, y, 0.0, two);
    const bool in_two = two_high < one_high * 2.0 / 3.0;
    l.legend_width = column;
    if (in_two) {
      l.legend = std::move(two);
      l.legend_width = under_column();
    }
    l.height = y + (in_two ? two_high : one_high) + kMargin;
    return l;
  }

  // The net across the page; under it the legend in two columns, the rose
  // with its caption at the top of the first.
  PageLayout rose_in_column() const {
    PageLayout l = base;
    double y = top + panel_high + kStackGap;
    y += place_notes(l, y);
    const double width = under_column();
    const double rose_r = std::min({0.45 * net_r(), width / 2.0 - kRoseLabelRoom, kColumnRose});
    const double offset = place_rose(l, kMargin + width / 2.0, y, rose_r, width, true) + kStackGap;
    l.legend_width = width;
    l.height = y + place_in_two_columns(legend, width, kMargin, y, offset, l.legend) + kMargin;
    return l;
  }
};

}  // namespace

PageLayout page_layout(const PageContent& content) {
  const double width = content.width;
  const LegendPlace place = content.legend_place;
  Arrangement a(content);
  if (place == LegendPlace::none) a.legend = {};
  a.rose = content.rose_caption != nullptr;
  a.base.width = width;
  a.top = kMargin;
  if (!content.title.empty()) {
    a.base.title = wrap_text(content.title, (width - 2.0 * kMargin) / kTitleSize, Weight::bold);
    a.base.title_y = kMargin + 0.75 * kTitleSize;
    a.top += kTitleLineHeight * static_cast<double>(a.base.title.size()) + kStackGap;
  }
  const bool left = net_at_left(width, place);
  if (!left) {
    std::size_t n = 0;
    while (n < a.legend.size() && a.legend[n].across) ++n;
    a.notes = a.legend.first(n);
    a.legend = from_entry(a.legend, n);
  }
  const double r = net_radius(width, place);
  a.panel = 2.0 * (r + kLabelRoom);
  a.panel_high = 2.0 * (r + kLabelHeight);
  a.column = legend_column_width(width, place);
  a.base.net = {kMargin + kLabelRoom + r, a.top + kLabelHeight + r, r};
  // A net with nothing beside it stands in the page's middle.
  if (left && !a.rose && (a.legend.empty() || place == LegendPlace::below)) {
    a.base.net.cx = width / 2.0;
  }

  std::vector<PageLayout> options;
  if (!left) {
    options.push_back(a.stacked());
    if (a.rose && !a.legend.empty()) options.push_back(a.rose_in_column());
  } else if (a.legend.empty() || place == LegendPlace::below) {
    options.push_back(a.rose_beside());
  } else {
    options.push_back(a.beside(false));
    if (a.rose) options.push_back(a.beside(true));
    if (place == LegendPlace::automatic) {
      options.push_back(a.flowing());
      if (a.rose) options.push_back(a.rose_beside());
    }
  }
  // The lowest page, the first of equals.
  std::size_t best = 0;
  for (std::size_t k = 1; k < options.size(); ++k) {
    if (options[k].height < options[best].height - 0.01) best = k;
  }
  return std::move(options[best]);
}

}  // namespace kvx::plot
