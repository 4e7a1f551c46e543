/*
 * Draws the rose panel and the legend as SVG groups through the XmlWriter passed in, using
 * positions the layout has already fixed. Colours are mostly left to the stylesheet: elements
 * carry classes such as file-N, band-N or set-N, whose numbers count from 1 and must match the
 * rules written there. Elements nest, so each start needs its own closing call, also on the
 * conditional paths. The page's y grows downward, which is why upward offsets are subtracted.
 */
#include "stereonet/picture_panels.h"

#include <cmath>
#include <string>

#include "stereonet/marks.h"
#include "textio/write_fully.h"

namespace kvx::stereonet {

namespace {

using Kind = LegendEntry::Kind;

std::string numbered(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}

// What stands before a legend entry's text, centred on the line at y.
void legend_swatch(XmlWriter& w, const LegendEntry& entry, double x, double y) {
  switch (entry.kind) {
    case Kind::file:
      w.start("circle")
          .attribute("class", numbered("swatch file-", entry.index))
          .attribute("cx", x + 2.0)
          .attribute("cy", y)
          .attribute("r", 1.3)
          .end_line();
      break;
    case Kind::band:
      w.start("rect")
          .attribute("class", numbered("swatch band-", entry.index))
          .attribute("x", x + 0.5)
          .attribute("y", y - 1.6)
          .attribute("width", 3.4)
          .attribute("height", 3.2)
          .end_line();
      break;
    // Index 0 is a mean that belongs to no set and gets no group; the same test must guard the
    // opening and the closing, or the nesting breaks.
    case Kind::mean:
      // A set's mean in the set's colours, through its group's class.
      if (entry.index > 0) w.start("g").attribute("class", numbered("set-", entry.index));
      write_mean(w, entry.index, x + 2.0, y, 1.28);
      if (entry.index > 0) w.end_line();
      break;
    case Kind::set:
      // The marker takes its fill from the set-N rule for poles inside the group, as on the net.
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
                  // The dashes run from 0.5 left of x to 4.5 right of it, which leaves 1.5 clear
                  // before the text at x + 6.
                  d.move(x - 0.5, y);
                  d.horizontal(x + 4.5);
                })
          .end_line();
      break;
    case Kind::line:
      w.start("path")
          .attribute("class", "line")
          .path("d", [&](PathData& d) { append_line_marker(d, x + 2.0, y, 1.5); })
          .end_line();
      break;
    case Kind::heading:
    case Kind::text:
    case Kind::gap:
      break;
  }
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
              // Bearings run clockwise from north, so sine gives x and cosine, subtracted, gives
              // y. At a = 90 the tick starts at the circle's right edge, east, and has the major
              // length.
              for (int a = 0; a < 360; a += 10) {
                const double length = a % 90 == 0 ? major : minor;
                const double s = std::sin(radians(a));
                const double c = std::cos(radians(a));
                d.move(f.cx + f.radius * s, f.cy - f.radius * c);
                d.line(f.cx + (f.radius + length) * s, f.cy - (f.radius + length) * c);
              }
            })
      .end_line();
}

void write_rose_panel(XmlWriter& w, const Frame& f, const RoseCounts& rose) {
  const std::vector<std::int64_t>& counts = rose.counts();
  const double width = rose.width();
  const std::int64_t most = rose.most();
  w.start("g").attribute("class", "rose").newline();
  // Radius goes with the square root of area: the ring for 0.25 lies at half the frame's radius,
  // the one for 0.5 at about 0.71 of it.
  for (double share : {0.25, 0.5, 0.75}) {
    w.start("circle")
        .attribute("class", "ring")
        .attribute("cx", f.cx)
        .attribute("cy", f.cy)
        .attribute("r", f.radius * std::sqrt(share))
        .end_line();
  }
  // Petal areas in proportion to the counts; each bin of strikes is drawn
  // with its opposite, as a strike and strike + 180 are one direction.
  for (std::size_t b = 0; most > 0 && b < counts.size(); ++b) {
    // An empty bin would give a petal of no radius. The loop's test on most keeps the division
    // below from having a zero divisor when no strikes were counted.
    if (counts[b] == 0) continue;
    // The largest bin reaches the frame; a count of 9 against a largest of 36 gives sqrt(0.25),
    // half the radius.
    const double r =
        f.radius * std::sqrt(static_cast<double>(counts[b]) / static_cast<double>(most));
    const double from = static_cast<double>(b) * width;
    w.start("path")
        .attribute("class", "petal")
        .attribute("data-strikes", number_text(from) + "-" + number_text(from + width))
        .attribute("data-count", counts[b])
        .path("d",
              [&](PathData& d) {
                // Both halves go into one path, so the bin stays a single element with one count.
                // With bins 10 degrees wide, b = 3 covers 30 to 40, and the second pass draws 210
                // to 220.
                for (int half = 0; half < 2; ++half) {
                  const double a0 = radians(from + 180.0 * half);
                  const double a1 = a0 + radians(width);
                  d.move(f.cx, f.cy);
                  d.line(f.cx + r * std::sin(a0), f.cy - r * std::cos(a0));
                  d.arc(r, f.cx + r * std::sin(a1), f.cy - r * std::cos(a1));
                  d.close();
                }
              })
        .end_line();
  }
  // Drawn after the petals, so the frame's line stays whole where the largest petal touches it.
  write_circle_with_ticks(w, f, "frame", 2.4, 1.4);
  w.start("text")
      .attribute("class", "cardinal")
      .attribute("x", f.cx)
      .attribute("y", f.cy - f.radius - 4.0 + 1.6)
      .text("N")
      .end_line();
  w.start("text")
      .attribute("class", "caption")
      .attribute("x", f.cx)
      .attribute("y", f.cy + f.radius + 7.5)
      .attribute("text-anchor", "middle")
      .text("Strikes, " + number_text(width) + "\xC2\xB0 bins" +
            (most > 0 ? ", largest petal " + group_digits(most) : std::string()))
      .end_line();
  w.end_line();
}

void write_legend(XmlWriter& w, const Layout& layout, const std::vector<LegendEntry>& entries) {
  const double x = layout.legend_x;
  double y = layout.legend_y;
  w.start("g").attribute("class", "legend").newline();
  for (const LegendEntry& entry : entries) {
    // A gap writes nothing and only moves y on by its height.
    if (entry.kind != Kind::gap) {
      legend_swatch(w, entry, x, y);
      w.start("text");
      if (entry.kind == Kind::heading) {
        w.attribute("class", "heading").attribute("x", x);
      } else {
        w.attribute("x", x + 6.0);
      }
      // SVG sets text by its baseline, while y is the middle of the line where the swatch is
      // centred; about a third of the font size lowers the text to match.
      w.attribute("y", y + kFontSize * 0.35).text(entry.text).end_line();
    }
    y += entry_height(entry);
  }
  w.end_line();
}

}  // namespace kvx::stereonet
