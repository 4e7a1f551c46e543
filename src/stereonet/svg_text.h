// Small pieces of SVG text: numbers, escaped text, paths of the net.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "stereonet/geometry.h"

namespace kvx::stereonet {

// A number with at most `decimals` decimals, trailing zeros dropped:
// 12.50 -> "12.5", 3.0 -> "3", -0.001 -> "0".
void append_number(std::string& out, double value, int decimals = 2);
std::string number_text(double value, int decimals = 2);

// Text for element content or an attribute value: & < > " ' escaped, bytes
// that are not valid UTF-8 and control characters replaced by U+FFFD.
void append_escaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

// Where the net lies on the page: centre and radius of the primitive (mm).
struct Frame {
  double cx = 0.0;
  double cy = 0.0;
  double radius = 1.0;
  double page_x(const Point& p) const { return cx + radius * p.x; }
  double page_y(const Point& p) const { return cy - radius * p.y; }
};

// The path data of the curve of directions g(t), t from t0 to t1 degrees, as
// cubic Bezier pieces through `pieces` + 1 projected points with tangents
// matching the curve there. Coordinates in hundredths of a millimetre are
// exact, relative after the first.
void append_curve(std::string& out, Net net, const Frame& frame,
                  const std::function<Vec3(double)>& g, double t0, double t1, int pieces);

}  // namespace kvx::stereonet
