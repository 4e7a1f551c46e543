/*
 * Sorts markers into those wholly inside the net and those near its edge, and writes both in
 * batches. Inner ones go out as soon as a batch is full; edge ones wait for flush, which must be
 * called last because destruction writes nothing.
 */
#include "plot/draw/marker_paths.h"

#include <algorithm>
#include <cmath>

namespace kvx::plot {

void MarkerPaths::shape(MarkerShape shape) {
  if (shape == shape_) return;
  flush();
  shape_ = shape;
}

void MarkerPaths::add(double x, double y) {
  // The farthest a marker reaches from its centre: a triangle's apex, 1.56
  // r; and a pixel's smoothing at 250 dots per inch.
  const double reach = 1.6 * r_ + 0.1;
  // With r = 1 the reach is 1.7, so on a net of radius 50 a centre up to 48.3 from the middle
  // needs no clip.
  if (std::hypot(x - net_.cx, y - net_.cy) + reach <= net_.radius) {
    inner_.push_back({x, y});
    if (inner_.size() == kPerPath) {
      write(inner_);
      inner_.clear();
    }
  } else {
    edge_.push_back({x, y});
  }
}

void MarkerPaths::flush(const std::function<void()>& clipped) {
  write(inner_);
  inner_.clear();
  // A given callback opens the clipped group even when no marker lies at the edge.
  if (edge_.empty() && !clipped) return;
  w_.start("g").attribute("clip-path", "url(#net-clip)").newline();
  for (std::size_t k = 0; k < edge_.size(); k += kPerPath) {
    write({edge_.begin() + static_cast<std::ptrdiff_t>(k),
           edge_.begin() + static_cast<std::ptrdiff_t>(std::min(edge_.size(), k + kPerPath))});
  }
  edge_.clear();
  if (clipped) clipped();
  w_.end_line();
}

void MarkerPaths::write(const std::vector<orient::Point>& points) {
  if (points.empty()) return;
  const bool dots = shape_ == MarkerShape::circle;
  w_.start("path").attribute("class", dots ? "dots" : "pole");
  if (dots) w_.attribute("stroke-width", 2.0 * r_);  // the circle's width, whatever the sheet's
  w_.path("d", [&](PathData& d) {
      for (const orient::Point& p : points) {
        if (dots) {
          d.move(p.x, p.y);
          // A move alone leaves no segment for the round caps to paint.
          d.horizontal(p.x);
        } else {
          append_marker(d, shape_, p.x, p.y, r_);
        }
      }
    }).end_line();
}

}  // namespace kvx::plot
