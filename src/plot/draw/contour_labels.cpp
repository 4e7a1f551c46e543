/*
 * Writes the level of a contour band as text on the band's widest ring, at most once per band. The
 * page bounds of all rings are worked out first. Then, band by band, eight outermost points of the
 * widest ring are tried in turn, and the first whose box stays inside the net, off the labels
 * already placed and clear of the other rings' points gets the text. A band with no such point
 * goes without a label, and earlier bands have first pick of the room.
 */
#include "plot/draw/contour_labels.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "plot/draw/page_geometry.h"
#include "plot/draw/text_fit.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

struct Box {
  double x0, y0, x1, y1;
  bool overlaps(const Box& o, double margin) const {
    return x0 < o.x1 + margin && o.x0 < x1 + margin && y0 < o.y1 + margin && o.y0 < y1 + margin;
  }
};

}  // namespace

void write_contour_labels(XmlWriter& w, const Frame& f, const DensityBands& d) {
  const char* unit = orient::in_sigmas(d.method) ? "data-sigma" : "data-percent";
  std::vector<Box> placed;
  // Each ring's bounds on the page, so that a label is checked against the
  // points of the rings near it only.
  std::vector<std::vector<Box>> bounds;
  // bounds is filled in step with d.bands and their rings, an empty band included, because the
  // check further down looks boxes up by the same two indexes.
  for (const orient::ContourBand& band : d.bands) {
    bounds.emplace_back();
    for (const std::vector<orient::Point>& ring : band.rings) {
      Box b{1e9, 1e9, -1e9, -1e9};
      for (const orient::Point& p : ring) {
        b = {std::min(b.x0, f.page_x(p)), std::min(b.y0, f.page_y(p)), std::max(b.x1, f.page_x(p)),
             std::max(b.y1, f.page_y(p))};
      }
      bounds.back().push_back(b);
    }
  }
  w.start("g").attribute("class", "contour-labels").newline();
  for (const orient::ContourBand& band : d.bands) {
    // The widest ring on the page.
    const std::vector<orient::Point>* widest = nullptr;
    // Starting from 0 with a strict comparison leaves out rings of no size: an empty ring has a
    // negative extent and a single point 0. Of equal rings the first is kept.
    double widest_extent = 0.0;
    for (const std::vector<orient::Point>& ring : band.rings) {
      double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
      for (const orient::Point& p : ring) {
        x0 = std::min(x0, f.page_x(p));
        x1 = std::max(x1, f.page_x(p));
        y0 = std::min(y0, f.page_y(p));
        y1 = std::max(y1, f.page_y(p));
      }
      const double extent = std::max(x1 - x0, y1 - y0);
      if (extent > widest_extent) {
        widest_extent = extent;
        widest = &ring;
      }
    }
    if (widest == nullptr || widest_extent < kLabelledRing) continue;
    const std::string text = number_text(band.level);
    const double half_width = text_width_em(text) * kFontSize / 2.0 + 0.3;
    const double half_height = 0.4 * kFontSize + 0.2;
    // The ring's outermost points: east, west, south, north, then the
    // diagonals (page directions).
    static constexpr std::array<std::array<double, 2>, 8> kDirections = {
        {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
    for (const auto& dir : kDirections) {
      double best = -1e18;
      double bx = 0.0;
      double by = 0.0;
      for (const orient::Point& p : *widest) {
        const double x = f.page_x(p);
        const double y = f.page_y(p);
        // The diagonals are not of unit length, which does no harm, as points are compared only
        // within one direction.
        const double along = dir[0] * x + dir[1] * y;
        if (along > best) {
          best = along;
          bx = x;
          by = y;
        }
      }
      const Box box{bx - half_width, by - half_height, bx + half_width, by + half_height};
      // The distance from the net's centre to the box's farthest corner; if that corner is inside
      // the circle, the whole box is.
      const double reach = std::hypot(std::max(std::fabs(box.x0 - f.cx), std::fabs(box.x1 - f.cx)),
                                      std::max(std::fabs(box.y0 - f.cy), std::fabs(box.y1 - f.cy)));
      if (reach > f.radius - 0.3) continue;
      bool clear = true;
      for (const Box& other : placed) clear = clear && !box.overlaps(other, 0.4);
      // Room between the lines: no other ring crosses the label.
      for (std::size_t b = 0; b < d.bands.size() && clear; ++b) {
        for (std::size_t r = 0; r < d.bands[b].rings.size(); ++r) {
          const std::vector<orient::Point>& ring = d.bands[b].rings[r];
          if (!clear) break;
          // The label sits on its own ring, so that one is skipped. Rings whose bounds miss the
          // box are passed over without going through their points.
          if (&ring == widest || !box.overlaps(bounds[b][r], 0.2)) continue;
          for (const orient::Point& p : ring) {
            const Box at{f.page_x(p), f.page_y(p), f.page_x(p), f.page_y(p)};
            if (box.overlaps(at, 0.2)) {
              clear = false;
              break;
            }
          }
        }
      }
      if (!clear) continue;
      placed.push_back(box);
      w.start("text")
          .attribute("class", "contour-label")
          .attribute(unit, band.level)
          .attribute("x", bx)
          .attribute("y", by + 0.35 * kFontSize)
          .text(text)
          .end_line();
      break;
    }
  }
  w.end_line();
}

}  // namespace kvx::plot
