#include "plot/draw/picture_panels.h"

#include <cmath>
#include <string>

#include "plot/draw/file_style.h"
#include "plot/draw/kinematic_legend.h"
#include "plot/draw/marks.h"
#include "plot/draw/text_fit.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

using Kind = LegendEntry::Kind;

std::string numbered(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}

// A short horizontal line of class cls before a legend entry.
void write_swatch_line(XmlWriter& w, const std::string& cls, double x, double y) {
  w.start("path")
      .attribute("class", cls)
      .path("d",
            [&](PathData& d) {
              d.move(x - 0.3, y);
              d.horizontal(x + 3.9);
            })
      .end_line();
}

// What stands before a legend entry's text, centred on the line at y.
void legend_swatch(XmlWriter& w, const LegendEntry& entry, double x, double y, bool planes) {
  switch (entry.kind) {
    case Kind::file:
    case Kind::group: {
      if (entry.index == 0) break;  // a file whose records are drawn by their groups
      if (planes) write_swatch_line(w, numbered("swatch-line line-", entry.index), x, y);
      const FileStyle style = file_style(static_cast<std::size_t>(entry.index - 1));
      w.start("g").attribute("class",
                             numbered(entry.kind == Kind::file ? "file-" : "group-", entry.index));
      write_marker(w, style.shape, "marker", x + 2.0, y, 1.1);
      w.end_line();
      break;
    }
    case Kind::band:
      w.start("rect")
          .attribute("class", numbered("swatch band-", entry.index))
          .attribute("x", x + 0.3)
          .attribute("y", y - 1.3)
          .attribute("width", 3.4)
          .attribute("height", 2.6)
          .end_line();
      break;
    case Kind::level:
      write_swatch_line(w, numbered("swatch-line edge-", entry.index), x, y);
      break;
    case Kind::mean:
      // A set's mean in the set's colours, through its group's class.
      if (entry.index > 0) w.start("g").attribute("class", numbered("set-", entry.index));
      write_mean(w, entry.index, x + 2.0, y, 1.28);
      if (entry.index > 0) w.end_line();
      break;
    case Kind::set:
      w.start("g").attribute("class", numbered("set-", entry.index));
      write_pole(w, entry.index, x + 2.0, y, 1.1);
      w.end_line();
      break;
    case Kind::unassigned:
      w.start("g").attribute("class", "unassigned");
      write_pole(w, 0, x + 2.0, y, 1.1);
      w.end_line();
      break;
    case Kind::girdle:
      w.start("path")
          .attribute("class", "girdle")
          .path("d",
                [&](PathData& d) {
                  d.move(x - 0.3, y);
                  d.horizontal(x + 3.9);
                })
          .end_line();
      break;
    case Kind::line:
      w.start("path")
          .attribute("class", "line")
          .path("d", [&](PathData& d) { append_line_marker(d, x + 2.0, y, 1.5); })
          .end_line();
      break;
    case Kind::zone:
      write_zone_swatch(w, entry.index, x, y);
      break;
    case Kind::heading:
    case Kind::text:
    case Kind::gap:
    case Kind::note:
    case Kind::scale:
      break;
  }
}

// The density's bands as a bar across the column, each band's lower level
// under its left edge (a level too near the last one written left out), the
// unit after the last.
void write_scale(XmlWriter& w, const PlacedEntry& placed) {
  const LegendEntry& entry = placed.entry;
  const int bands = entry.index;
  const double x0 = placed.x + 0.3;
  const double step = (placed.width - 0.6) / bands;
  w.start("g").attribute("class", "scale").newline();
  for (int k = 0; k < bands; ++k) {
    w.start("rect")
        .attribute("class", numbered("swatch band-", k + 1))
        .attribute("x", x0 + step * k)
        .attribute("y", placed.y - 1.3)
        .attribute("width", step)
        .attribute("height", 2.6)
        .end_line();
  }
  const double baseline = placed.y + kLineHeight + kFontSize * 0.35;
  // The last level (with the unit) always, ending at the bar's end at most;
  // the others from the first on where they leave room.
  const std::size_t n = entry.levels.size();
  auto left_of = [&](std::size_t k, double width) {
    const double at = x0 + step * static_cast<double>(k);
    return k == 0 ? at : std::min(at - width / 2.0, x0 + step * bands - width);
  };
  const std::string last_text = n > 0 ? entry.levels[n - 1] + entry.text : std::string();
  const double last_width = text_width_em(last_text) * kFontSize;
  const double last_from = n > 0 ? left_of(n - 1, last_width) : 0.0;
  double free_from = -1e9;  // where the last label written ends
  for (std::size_t k = 0; k < n; ++k) {
    const bool last = k + 1 == n;
    const std::string text = last ? last_text : entry.levels[k];
    const double width = text_width_em(text) * kFontSize;
    const double from = left_of(k, width);
    if (!last && (from < free_from + 0.8 || from + width > last_from - 0.8)) continue;
    free_from = from + width;
    w.start("text").attribute("x", from).attribute("y", baseline).text(text).end_line();
  }
  w.end_line();
}

// The bin whose petal is shortest: the rings' labels go along it.
std::size_t emptiest_bin(const std::vector<std::int64_t>& counts) {
  std::size_t best = 0;
  for (std::size_t b = 1; b < counts.size(); ++b) {
    if (counts[b] < counts[best]) best = b;
  }
  return best;
}

}  // namespace

// The circle of class cls round the frame, and outward ticks every 10
// degrees: major long at N, E, S and W, minor long elsewhere.
void write_circle_with_ticks(XmlWriter& w, const Frame& f, const char* cls, double major,
                             double minor) {
  w.start("circle")
      .attribute("class", cls)
      .attribute("cx", f.cx)
      .attribute("cy", f.cy)
      .attribute("r", f.radius)
      .end_line();
  w.start("path")
      .attribute("class", "tick")
      .path("d",
            [&](PathData& d) {
              for (int a = 0; a < 360; a += 10) {
                const double length = a % 90 == 0 ? major : minor;
                const double s = std::sin(orient::radians(a));
                const double c = std::cos(orient::radians(a));
                d.move(f.cx + f.radius * s, f.cy - f.radius * c);
                d.line(f.cx + (f.radius + length) * s, f.cy - (f.radius + length) * c);
              }
            })
      .end_line();
}

std::vector<std::string> rose_caption(const orient::RoseCounts& rose) {
  const std::int64_t total = rose.total();
  std::vector<std::string> phrases;
  phrases.push_back("Strikes of " + group_digits(total) + (total == 1 ? " plane" : " planes") +
                    " in " + number_text(rose.width()) + "\xC2\xB0 bins");
  if (rose.most() > 0) phrases.emplace_back("Rings: planes per bin");
  if (rose.min_dip() > 0.0) {
    const std::int64_t out = rose.left_out();
    phrases.push_back("Left out: " + group_digits(out) + (out == 1 ? " plane" : " planes") +
                      " dipping under " + number_text(rose.min_dip()) + "\xC2\xB0");
  }
  return phrases;
}

namespace {

// The rings' counts along the shortest petal, on its eastern side.
template <typename RadiusOf>
void write_ring_labels(XmlWriter& w, const Frame& f, const std::vector<std::int64_t>& counts,
                       double width, const std::vector<std::int64_t>& rings,
                       const RadiusOf& radius_of) {
  if (rings.empty()) return;
  const double bearing = (static_cast<double>(emptiest_bin(counts)) + 0.5) * width;
  const double s = std::sin(orient::radians(bearing));
  const double c = std::cos(orient::radians(bearing));
  w.start("g").attribute("class", "ring-label");
  double last = -1e9;  // the radius of the last label written
  for (std::int64_t count : rings) {
    const double r = radius_of(count);
    // Labels along the bearing need their width apart across it, their
    // height along it; one too near the last is left out (the rings lie
    // closer outwards).
    const std::string text = group_digits(count);
    const double room =
        std::fabs(s) * text_width_em(text) * kFontSize + std::fabs(c) * 0.75 * kFontSize + 0.6;
    if (r - last < room) continue;
    last = r;
    // Just inside its ring.
    const double at = r - room / 2.0;
    w.start("text")
        .attribute("x", f.cx + at * s)
        .attribute("y", f.cy - at * c + kFontSize * 0.35)
        .text(text)
        .end();
  }
  w.end_line();
}

}  // namespace

void write_rose_panel(XmlWriter& w, const PageLayout& layout, const orient::RoseCounts& rose) {
  const Frame& f = layout.rose;
  const std::vector<std::int64_t>& counts = rose.counts();
  const double width = rose.width();
  const std::int64_t most = rose.most();
  const std::vector<std::int64_t> rings = orient::rose_rings(most);
  auto radius_of = [&](std::int64_t count) {
    return f.radius * std::sqrt(static_cast<double>(count) / static_cast<double>(most));
  };
  w.start("g").attribute("class", "rose").newline();
  for (std::int64_t count : rings) {
    w.start("circle")
        .attribute("class", "ring")
        .attribute("data-count", count)
        .attribute("cx", f.cx)
        .attribute("cy", f.cy)
        .attribute("r", radius_of(count))
        .end_line();
  }
  // Petal areas in proportion to the counts; each bin of strikes is drawn
  // with its opposite, as a strike and strike + 180 are one direction.
  for (std::size_t b = 0; most > 0 && b < counts.size(); ++b) {
    if (counts[b] == 0) continue;
    const double r = radius_of(counts[b]);
    const double from = static_cast<double>(b) * width;
    w.start("path")
        .attribute("class", "petal")
        .attribute("data-strikes", number_text(from) + "-" + number_text(from + width))
        .attribute("data-count", counts[b])
        .path("d",
              [&](PathData& d) {
                for (int half = 0; half < 2; ++half) {
                  const double a0 = orient::radians(from + 180.0 * half);
                  const double a1 = a0 + orient::radians(width);
                  d.move(f.cx, f.cy);
                  d.line(f.cx + r * std::sin(a0), f.cy - r * std::cos(a0));
                  d.arc(r, f.cx + r * std::sin(a1), f.cy - r * std::cos(a1));
                  d.close();
                }
              })
        .end_line();
  }
  write_ring_labels(w, f, counts, width, rings, radius_of);
  write_circle_with_ticks(w, f, "frame", 1.8, 1.0);
  w.start("text")
      .attribute("class", "cardinal")
      .attribute("x", f.cx)
      .attribute("y", f.cy - f.radius - 2.6)
      .text("N")
      .end_line();
  double y = layout.rose_caption_y;
  for (const std::string& line : layout.rose_caption) {
    w.start("text");
    if (layout.rose_caption_centred) w.attribute("class", "caption");
    w.attribute("x", layout.rose_caption_x).attribute("y", y).text(line).end_line();
    y += kLineHeight;
  }
  w.end_line();
}

namespace {

// The class of the marks a legend entry stands for, which the interactive
// page hides and shows from it; empty for none.
std::string toggled_class(const LegendEntry& entry) {
  if (entry.index <= 0 && entry.kind != Kind::unassigned && entry.kind != Kind::line) return {};
  switch (entry.kind) {
    case Kind::file:
      return numbered("file-", entry.index);
    case Kind::group:
      return numbered("group-", entry.index);
    case Kind::set:
      return numbered("set-", entry.index);
    case Kind::unassigned:
      return "unassigned";
    case Kind::line:
      return "lines";
    default:
      return {};
  }
}

}  // namespace

void write_legend(XmlWriter& w, const PageLayout& layout, bool planes, bool interactive) {
  w.start("g").attribute("class", "legend").newline();
  for (const PlacedEntry& placed : layout.legend) {
    const LegendEntry& entry = placed.entry;
    const double x = placed.x;
    if (entry.kind == Kind::gap) continue;
    if (entry.kind == Kind::scale) {
      write_scale(w, placed);
      continue;
    }
    const std::string toggled = interactive ? toggled_class(entry) : std::string();
    if (!toggled.empty()) {
      w.start("g")
          .attribute("class", "entry")
          .attribute("data-toggle", toggled)
          .attribute("tabindex", "0")
          .attribute("role", "button")
          .attribute("aria-pressed", "true")
          .newline();
    }
    legend_swatch(w, entry, x, placed.y, planes);
    // One text an entry; a wrapped entry's lines each a tspan.
    const bool across = entry.kind == Kind::heading || entry.kind == Kind::note;
    const double text_x = across ? x : x + kSwatchRoom;
    const double baseline = placed.y + kFontSize * 0.35;
    w.start("text");
    if (entry.kind == Kind::heading) w.attribute("class", "heading");
    w.attribute("x", text_x).attribute("y", baseline);
    if (placed.lines.size() == 1) {
      w.text(placed.lines.front());
    } else {
      for (std::size_t k = 0; k < placed.lines.size(); ++k) {
        w.start("tspan")
            .attribute("x", text_x)
            .attribute("y", baseline + kLineHeight * static_cast<double>(k))
            .text(placed.lines[k])
            .end();
      }
    }
    w.end_line();
    if (!toggled.empty()) w.end_line();
  }
  w.end_line();
}

}  // namespace kvx::plot
