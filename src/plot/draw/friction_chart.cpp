/*
 * Finds room on the page for a small line chart and then draws it as SVG. Placement works on the
 * page layout, reading where the net, the legend and the rose already stand, and stores the
 * chart's box there, lengthening the page if needed. Drawing takes that box, turns the first
 * face's counts into percentages, picks a vertical scale that holds the largest, and writes axes,
 * ticks, labels, the friction mark and the curves. Placement therefore has to come first.
 */
#include "plot/draw/friction_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/draw/kinematic_style.h"
#include "plot/text/kinematic_words.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

using orient::KinematicMode;

constexpr double kMostWidth = 80.0;  // mm
constexpr double kAspect = 0.62;     // height over width
// Room inside the box for the labels: left (the percentages), bottom (the
// angles and the axis's name), top (the caption).
constexpr double kLeft = 9.0;
constexpr double kBottom = 8.0;
constexpr double kTop = 5.0;
constexpr double kRight = 2.0;

// The step of the percentages' ticks: 1, 2, 5, 10, 20 or 25, at most four
// of them up to the largest share.
double tick_step(double most) {
  // The smallest step that reaches the largest share in four ticks wins: 7% is beyond 4 x 1 but
  // within 4 x 2, so the step is 2. Above 80% the step is 25, whose four ticks reach 100.
  for (const double step : {1.0, 2.0, 5.0, 10.0, 20.0}) {
    if (most <= 4.0 * step) return step;
  }
  return 25.0;
}

}  // namespace

// Call it once the net, legend and rose have their places and the page its height, since all of
// these are read here. It tries the legend's column, then the space under the net, then the foot
// of the page, and the first that fits is taken.
void place_friction_chart(PageLayout& l) {
  const double width = std::min(l.width - 2.0 * kMargin, kMostWidth);
  l.chart = true;
  if (wide_page(l.width)) {
    const double x = l.width - kMargin - l.legend_width;
    const double column = std::min(width, l.legend_width);
    // The lowest point used in the legend's column.
    double used = kMargin;
    for (const PlacedEntry& e : l.legend) {
      // Entries starting left of the column do not use up its height; the tolerance keeps one that
      // differs from x by rounding alone.
      if (e.x < x - 1e-9) continue;
      // An entry's y is taken as the middle of its first line, so three lines reach 2.5 line
      // heights below it.
      used = std::max(used, e.y + kLineHeight * (static_cast<double>(e.lines.size()) - 0.5));
    }
    if (!l.rose_caption.empty() && l.rose.cx > l.net.cx + l.net.radius) {
      // A rose right of the net shares this column, so the chart must also clear its caption.
      used = std::max(used,
                      l.rose_caption_y + kLineHeight * static_cast<double>(l.rose_caption.size()));
    }
    const double net_bottom = l.net.cy + l.net.radius + kLabelRoom;
    const double height = column * kAspect;
    // The chart goes here only if it ends above the net's bottom, labels included; the page height
    // then stays as it is.
    if (used + kGap + height <= net_bottom) {
      l.chart_x = x;
      l.chart_y = used + kGap;
      l.chart_width = column;
      l.chart_height = height;
      return;
    }
  }
  l.chart_width = width;
  l.chart_height = width * kAspect;
  l.chart_x = kMargin;
  // Under the net where nothing else is (the legend beside it, the rose not
  // under it), else under all else.
  const double net_bottom = l.net.cy + l.net.radius + kLabelRoom;
  // A rose with a caption whose centre is not beyond the net's right edge blocks the space under
  // the net.
  bool free =
      wide_page(l.width) && !(!l.rose_caption.empty() && l.rose.cx <= l.net.cx + l.net.radius);
  for (const PlacedEntry& e : l.legend) free = free && e.x > l.net.cx + l.net.radius;
  if (free) {
    l.chart_y = net_bottom + kGap;
    // The page grows only if the chart and its margin would pass the present bottom.
    l.height = std::max(l.height, l.chart_y + l.chart_height + kMargin);
    return;
  }
  // The chart starts one gap below the old content's end, where the bottom margin began. Adding
  // its height and that gap to the page leaves exactly kMargin beneath it again.
  l.chart_y = l.height - kMargin + kGap;
  l.height += l.chart_height + kGap;
}

void write_friction_chart(XmlWriter& w, const PageLayout& l, const KinematicScene& k) {
  if (k.report.faces.empty()) return;
  const orient::KinematicsReport& r = k.report;
  const orient::FaceReport& f = r.faces.front();
  const double x0 = l.chart_x + kLeft;
  const double x1 = l.chart_x + l.chart_width - kRight;
  const double y0 = l.chart_y + l.chart_height - kBottom;  // the axis
  const double y1 = l.chart_y + kTop;
  auto share = [](std::int64_t n, std::int64_t of) {
    // With nothing tested the share is 0, which avoids a division by zero.
    return of > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 0.0;
  };
  struct Curve {
    bool asked;
    const char* cls;
    const char* key;
    std::array<double, orient::kCurveAngles> percent{};
  };
  std::vector<Curve> curves;
  auto add = [&](bool asked, const char* cls, const char* key,
                 const std::array<std::int64_t, orient::kCurveAngles>& counts, std::int64_t of) {
    if (!asked) return;
    Curve c{asked, cls, key};
    for (std::size_t i = 0; i < counts.size(); ++i) c.percent[i] = share(counts[i], of);
    curves.push_back(c);
  };
  add(r.asked(KinematicMode::planar), "curve curve-planar", "planar", f.planar_curve,
      f.planar.tally.of);
  add(r.asked(KinematicMode::wedge), "curve curve-wedge", "wedge", f.wedge_curve, f.wedge.tally.of);
  add(r.asked(KinematicMode::flexural_toppling), "curve curve-flexural", "flexural_toppling",
      f.flexural_curve, f.flexural.tally.of);
  if (r.asked(KinematicMode::direct_toppling)) {
    std::array<std::int64_t, orient::kCurveAngles> flat{};
    // Direct toppling's own count is the same at each friction angle here, so its one tally fills
    // the whole array and draws as a level line; the base planes below have a real curve.
    flat.fill(f.direct.tally.critical);
    add(true, "curve curve-direct", "direct_toppling", flat, f.direct.tally.of);
    add(true, "curve curve-base", "direct_toppling_base", f.base_curve, f.base.tally.of);
  }
  double most = 0.0;
  for (const Curve& c : curves)
    most = std::max(most, *std::max_element(c.percent.begin(), c.percent.end()));
  const double step = tick_step(most);
  // At least one tick keeps top above 0, so py can divide by it even when nothing is critical. The
  // small subtraction stops rounding noise from adding a tick: a largest share of 7 with step 2
  // gives 4 ticks and a top of 8.
  const int ticks = std::max(1, static_cast<int>(std::ceil(most / step - 1e-9)));
  const double top = step * ticks;
  auto px = [&](double friction) {
    // The axis spans 25 degrees from kCurveFirst; an angle 10 degrees past it lies 0.4 of the way
    // along.
    return x0 + (x1 - x0) * (friction - orient::kCurveFirst) / 25.0;
  };
  // Page y grows downwards, so larger percentages are subtracted from the axis.
  auto py = [&](double percent) { return y0 - (y0 - y1) * percent / top; };

  w.start("g").attribute("class", "friction-chart").newline();
  w.start("path")
      .attribute("class", "axes")
      .path("d",
            [&](PathData& d) {
              d.move(x0, y1);
              d.vertical(y0);
              d.horizontal(x1);
            })
      .end_line();
  w.start("path")
      .attribute("class", "tick")
      .path("d",
            [&](PathData& d) {
              for (int a = orient::kCurveFirst; a <= orient::kCurveFirst + 25; a += 5) {
                d.move(px(a), y0);
                d.vertical(y0 + 1.0);
              }
              for (int q = 0; q <= ticks; ++q) {
                d.move(x0, py(step * q));
                d.horizontal(x0 - 1.0);
              }
            })
      .end_line();
  w.start("g").attribute("class", "chart-label").newline();
  for (int a = orient::kCurveFirst; a <= orient::kCurveFirst + 25; a += 5) {
    w.start("text")
        .attribute("class", "caption")
        .attribute("x", px(a))
        .attribute("y", y0 + 1.2 + kFontSize * 0.8)
        .text(number_text(a))
        .end_line();
  }
  for (int q = 0; q <= ticks; ++q) {
    w.start("text")
        .attribute("class", "value")
        .attribute("x", x0 - 1.5)
        .attribute("y", py(step * q) + kFontSize * 0.35)
        .text(number_text(step * q))
        .end_line();
  }
  w.start("text")
      .attribute("class", "caption")
      .attribute("x", (x0 + x1) / 2.0)
      .attribute("y", y0 + 1.2 + kFontSize * 0.8 + kLineHeight * 0.9)
      .text("Friction angle (\xC2\xB0)")
      .end_line();
  w.start("text")
      .attribute("x", l.chart_x)
      .attribute("y", l.chart_y + kFontSize * 0.8)
      .text("Critical (%) by friction angle, face " + slope_text(f.settings.face) +
            (r.asked(KinematicMode::direct_toppling) ? "; dashed: base planes" : ""))
      .end_line();
  w.end_line();
  // The friction angle analysed.
  const double phi = std::clamp(f.settings.friction, double{orient::kCurveFirst},
                                double{orient::kCurveFirst + 25});
  w.start("path")
      .attribute("class", "friction-mark")
      .path("d",
            [&](PathData& d) {
              d.move(px(phi), y0);
              d.vertical(y1);
            })
      .end_line();
  for (const Curve& c : curves) {
    w.start("path").attribute("class", c.cls).attribute("data-mode", c.key);
    w.path("d", [&](PathData& d) {
       // Element i belongs to the angle kCurveFirst + i, so the samples lie one degree apart.
       for (int i = 0; i < orient::kCurveAngles; ++i) {
         const double x = px(orient::kCurveFirst + i);
         const double y = py(c.percent[static_cast<std::size_t>(i)]);
         if (i == 0) {
           d.move(x, y);
         } else {
           d.line(x, y);
         }
       }
     }).end_line();
  }
  w.end_line();
}

}  // namespace kvx::plot
