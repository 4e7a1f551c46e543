// Small pieces of SVG text: numbers, escaped text, path data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

// What a piece of text is, for escaping: a line (a name, a title, an
// attribute value), or a style sheet, whose quotes and line feeds are kept.
enum class TextKind { line, sheet };

// Text for element content or an attribute value, the one escaping routine
// of the pictures: & < > escaped, and " and ' in a line. Every character
// XML 1.0 does not allow becomes U+FFFD: each byte that is not part of valid
// UTF-8 (surrogates encoded in UTF-8 included), U+FFFE, U+FFFF and the
// control characters; in a line also tab, line feed and carriage return (a
// name or a title stays on its line), and DEL.
void append_escaped(std::string& out, std::string_view text, TextKind kind = TextKind::line);

// Where the net lies on the page: centre and radius of the primitive (mm).
struct Frame {
  double cx = 0.0;
  double cy = 0.0;
  double radius = 1.0;
  // The upper hemisphere seen from above: each axis by its upper end, at
  // the opposite azimuth and the same angle from the vertical, so every
  // point of the lower hemisphere's net turned half round the centre.
  bool upper = false;
  double page_x(const orient::Point& p) const { return cx + (upper ? -radius : radius) * p.x; }
  double page_y(const orient::Point& p) const { return cy - (upper ? -radius : radius) * p.y; }
};

// The path data of one SVG path, written straight into the markup. It holds
// command letters, numbers and spaces only, so it needs no escaping.
//
// Two kinds of pieces:
// - absolute commands (move, line, horizontal, vertical, arc, close), their
//   numbers with at most two decimals: "M10 20L30 40Z";
// - exact relative pieces (start, command, offset, to, close_ring): page
//   positions rounded to hundredths of a millimetre, written relative to the
//   current point, so no rounding error adds up along a long path:
//   "M10.5 20c1 2 3 4 5 6 -1.25 0 ...". A number follows the command letter
//   directly, else a space (a minus sign separates by itself).
class PathData {
 public:
  explicit PathData(std::string& out) : out_(out) {}

  void move(double x, double y);           // "Mx y"
  void line(double x, double y);           // "Lx y"
  void horizontal(double x);               // "Hx"
  void vertical(double y);                 // "Vy"
  void arc(double r, double x, double y);  // "Ar r 0 0 1 x y": the small arc, clockwise
  void close();                            // "Z"

  // "M" and the page point rounded to hundredths: the current point.
  void start(orient::Point page);
  // The letter of the relative pieces that follow ('c', 'l').
  void command(char letter);
  // The page point relative to the current point (a control point of a
  // curve); the current point stays.
  void offset(orient::Point page);
  // The page point relative to the current point, which moves there.
  void to(orient::Point page);
  // True when the page point rounds to the current point.
  bool at_current(orient::Point page) const;
  void close_ring();  // "z"
  // A closed ring through the page points: "M", exact relative "l" pieces
  // and "z", points that round to the one before left out. Nothing when the
  // ring rounds to fewer than three places (it has no area on the page, and
  // a command letter without numbers is not path data).
  void ring(const std::vector<orient::Point>& page);

 private:
  static std::int64_t units(double v);
  void relative(std::int64_t v);

  std::string& out_;
  std::int64_t ux_ = 0;
  std::int64_t uy_ = 0;
  bool after_command_ = false;
};

// The curve of directions g(t), t from t0 to t1 degrees, as cubic Bezier
// pieces through `pieces` + 1 projected points with tangents matching the
// curve there: "M" and exact relative "c" pieces.
void append_curve(PathData& path, orient::Net net, const Frame& frame,
                  const std::function<orient::Vec3(double)>& g, double t0, double t1, int pieces);
void append_curve(std::string& out, orient::Net net, const Frame& frame,
                  const std::function<orient::Vec3(double)>& g, double t0, double t1, int pieces);

}  // namespace kvx::plot
