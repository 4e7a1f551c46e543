// Many markers of one look written as few paths, for a picture the
// renderer draws (PDF, PNG).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "orient/projection.h"
#include "plot/draw/marks.h"
#include "plot/svg/svg_text.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// Many markers of one look as few paths, for a picture the renderer draws
// (PDF, PNG). librsvg reads and lays out every element on its own: 50,000
// poles as elements took 3.2 s and 220 MB for a PDF, 2.4 s and 180 MB for
// a PNG. Circles become dots, zero-length strokes with round caps as wide
// as the circle (<path class="dots" stroke-width="2r">, stroked in the
// group's colour), the
// other shapes their outlines (<path class="pole">, filled), kPerPath
// markers a path in the order they come. The markers of one path are
// painted as one shape, so where they overlap within it they do not darken
// one another as separate elements do (they do from path to path: at 300
// dpi the PNG of 50,000 poles in three sets differs from that of the
// elements by 0.035 of 255 on average). The net's clip, which costs the
// renderer as much as the markers, is kept for those near the primitive
// only (<g clip-path="url(#net-clip)">): the others lie inside it.
// Measured against one path of all (librsvg's stroke of 50,000 arcs: 8.6 s
// for the PDF, 73 s for the PNG), <use> of one symbol a pole (as slow as
// the circles) and paths of arcs (1.5 s for the PDF: the digits of every
// curve, deflated).
class MarkerPaths {
 public:
  static constexpr std::size_t kPerPath = 50;

  // r: the radius of the circle of a marker's area; net: the primitive,
  // whose clip the markers near it are drawn in.
  MarkerPaths(XmlWriter& w, const Frame& net, double r) : w_(w), net_(net), r_(r) {}
  MarkerPaths(const MarkerPaths&) = delete;
  MarkerPaths& operator=(const MarkerPaths&) = delete;

  // The markers added from now on have this shape (those before are
  // written first).
  void shape(MarkerShape shape);
  void add(double x, double y);
  // Writes the markers not yet written; clipped, when given, writes more
  // elements inside the net's clip, after the markers at its edge.
  void flush(const std::function<void()>& clipped = {});

 private:
  void write(const std::vector<orient::Point>& points);

  XmlWriter& w_;
  Frame net_;
  double r_;
  MarkerShape shape_ = MarkerShape::circle;
  std::vector<orient::Point> inner_;  // wholly inside the primitive
  std::vector<orient::Point> edge_;   // near it
};

}  // namespace kvx::plot
