#include "plot/draw/marks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace kvx::plot {

namespace {

// Half the side of a square, and the side of an equilateral triangle, of
// the area of a circle of radius 1: sqrt(pi) / 2 and sqrt(4 pi / sqrt(3)).
const double kSquareHalf = std::sqrt(orient::kPi) / 2.0;
const double kTriangleSide = std::sqrt(4.0 * orient::kPi / std::sqrt(3.0));
// Half the span of a cross of arms a third as wide as it spans, of the same
// area: its area is 20/9 of the half span squared.
const double kCrossHalf = std::sqrt(9.0 * orient::kPi / 20.0);

// The widths of a mean's outline and of its cone's (the style sheet's), and
// the radius of a mean's centre drawn alone.
constexpr double kMeanStroke = 0.35;
constexpr double kConeStroke = 0.3;
constexpr double kMeanDot = 0.22;

// Pieces of the cone's curve: one Bezier piece per this many degrees.
constexpr double kConePieceDegrees = 15.0;

}  // namespace

MarkerShape set_shape(int set) {
  if (set <= 0) return MarkerShape::diamond;
  static constexpr MarkerShape kOrder[] = {MarkerShape::circle, MarkerShape::square,
                                           MarkerShape::triangle, MarkerShape::diamond,
                                           MarkerShape::inverted_triangle};
  return kOrder[static_cast<std::size_t>(set - 1) % std::size(kOrder)];
}

namespace {

// A plus sign's outline centred at (x, y), its arms reaching `arm` from the
// centre and `half_width` to each side: twelve corners, clockwise from the
// top arm's left corner, left open.
void append_plus(PathData& d, double x, double y, double arm, double half_width) {
  const double a = arm;
  const double b = half_width;
  const double corners[12][2] = {{-b, -a}, {b, -a}, {b, -b}, {a, -b}, {a, b},   {b, b},
                                 {b, a},   {-b, a}, {-b, b}, {-a, b}, {-a, -b}, {-b, -b}};
  d.move(x + corners[0][0], y + corners[0][1]);
  for (std::size_t k = 1; k < std::size(corners); ++k) d.line(x + corners[k][0], y + corners[k][1]);
}

}  // namespace

void append_marker(PathData& d, MarkerShape shape, double x, double y, double r) {
  switch (shape) {
    case MarkerShape::circle:
      d.move(x - r, y);
      d.arc(r, x + r, y);
      d.arc(r, x - r, y);
      break;
    case MarkerShape::square: {
      const double h = kSquareHalf * r;
      d.move(x - h, y - h);
      d.line(x + h, y - h);
      d.line(x + h, y + h);
      d.line(x - h, y + h);
      break;
    }
    case MarkerShape::diamond: {
      const double h = kSquareHalf * std::sqrt(2.0) * r;
      d.move(x, y - h);
      d.line(x + h, y);
      d.line(x, y + h);
      d.line(x - h, y);
      break;
    }
    case MarkerShape::triangle:
    case MarkerShape::inverted_triangle: {
      // Centred on its centroid: the apex two thirds of the height away.
      const double side = kTriangleSide * r;
      const double height = side * std::sqrt(3.0) / 2.0;
      const double up = shape == MarkerShape::triangle ? 1.0 : -1.0;
      d.move(x, y - up * height * 2.0 / 3.0);
      d.line(x + side / 2.0, y + up * height / 3.0);
      d.line(x - side / 2.0, y + up * height / 3.0);
      break;
    }
    case MarkerShape::cross:
      append_plus(d, x, y, kCrossHalf * r, kCrossHalf * r / 3.0);
      break;
  }
  d.close();
}

void append_line_marker(PathData& d, double x, double y, double half_span) {
  append_plus(d, x, y, half_span, half_span / 6.0);
  d.close();
}

void write_marker(XmlWriter& w, MarkerShape shape, std::string_view cls, double x, double y,
                  double r, std::int64_t record, const MoreAttributes& more) {
  w.start(shape == MarkerShape::circle ? "circle" : "path").attribute("class", cls);
  if (record > 0) w.attribute("data-record", record);
  if (more) more(w);
  if (shape == MarkerShape::circle) {
    w.attribute("cx", x).attribute("cy", y).attribute("r", r).end_line();
    return;
  }
  w.path("d", [&](PathData& d) { append_marker(d, shape, x, y, r); }).end_line();
}

void write_pole(XmlWriter& w, int set, double x, double y, double r, std::int64_t record,
                bool hollow, const MoreAttributes& more) {
  write_marker(w, set <= 0 ? MarkerShape::circle : set_shape(set), hollow ? "pole hollow" : "pole",
               x, y, r, record, more);
}

void write_mean(XmlWriter& w, int set, double x, double y, double r, const MoreAttributes& more) {
  if (r > 0.0) {
    w.start("path").attribute("class", "mean");
    if (more) more(w);
    w.path("d", [&](PathData& d) { append_marker(d, set_shape(set), x, y, r); }).end_line();
  }
  w.start("circle").attribute("class", "mean-centre");
  if (r <= 0.0 && more) more(w);
  w.attribute("cx", x).attribute("cy", y).attribute("r", r > 0.0 ? 0.35 : kMeanDot).end_line();
}

double mean_radius(double cone, MarkerShape shape) {
  if (cone <= 0.0) return kMeanRadius;
  // The marker's reach from its centre per unit of radius (a triangle's
  // corners the farthest), and the half widths of the two outlines.
  const double reach = shape == MarkerShape::circle ? 1.0
                       : shape == MarkerShape::triangle || shape == MarkerShape::inverted_triangle
                           ? kTriangleSide / std::sqrt(3.0)
                           : kSquareHalf * std::sqrt(2.0);
  const double r = (cone - kConeGap - kMeanStroke / 2.0 - kConeStroke / 2.0) / reach;
  return r < kLeastMean ? 0.0 : std::min(kMeanRadius, r);
}

double cone_extent(orient::Net net, const Frame& frame, const orient::Vec3& axis, double radius) {
  // The axis by its lower end, where the mean is drawn.
  const orient::Vec3 a = orient::normalized(axis);
  const orient::Vec3 m = a.d >= 0.0 ? a : orient::Vec3{-a.e, -a.n, -a.d};
  const orient::Vec3 u = orient::normalized(
      orient::cross(m, std::fabs(m.d) < 0.9 ? orient::Vec3{0, 0, 1} : orient::Vec3{1, 0, 0}));
  const orient::Vec3 v = orient::cross(m, u);
  const double ca = std::cos(orient::radians(radius));
  const double sa = std::sin(orient::radians(radius));
  const orient::Point centre = orient::project(net, m);
  double least = 1e9;
  for (int k = 0; k < 72; ++k) {
    const double c = std::cos(orient::radians(5.0 * k));
    const double s = std::sin(orient::radians(5.0 * k));
    const orient::Vec3 p{ca * m.e + sa * (c * u.e + s * v.e), ca * m.n + sa * (c * u.n + s * v.n),
                         ca * m.d + sa * (c * u.d + s * v.d)};
    if (p.d < 0.0) continue;  // beyond the primitive: drawn on the other side
    const orient::Point q = orient::project(net, p);
    least = std::min(least, std::hypot(q.x - centre.x, q.y - centre.y) * frame.radius);
  }
  return least < 1e9 ? least : 0.0;
}

void append_cone(PathData& d, orient::Net net, const Frame& frame, const orient::Vec3& axis,
                 double radius) {
  const orient::Vec3 m = orient::normalized(axis);
  const orient::Vec3 u = orient::normalized(
      orient::cross(m, std::fabs(m.d) < 0.9 ? orient::Vec3{0, 0, 1} : orient::Vec3{1, 0, 0}));
  const orient::Vec3 v = orient::cross(m, u);
  const double ca = std::cos(orient::radians(radius));
  const double sa = std::sin(orient::radians(radius));
  auto on_cone = [&](double phi) {
    const double c = std::cos(orient::radians(phi));
    const double s = std::sin(orient::radians(phi));
    return orient::Vec3{ca * m.e + sa * (c * u.e + s * v.e), ca * m.n + sa * (c * u.n + s * v.n),
                        ca * m.d + sa * (c * u.d + s * v.d)};
  };
  // The curve's depth is A + B cos(phi) + C sin(phi): it crosses the
  // horizontal where that is 0, at psi -+ delta.
  const double a = ca * m.d;
  const double b = sa * u.d;
  const double c = sa * v.d;
  const double reach = std::hypot(b, c);
  auto draw = [&](double from, double to, bool closed) {
    // The side of the piece is that of its middle; the opposite of a
    // direction above the primitive is drawn.
    const double side = on_cone((from + to) / 2.0).d >= 0.0 ? 1.0 : -1.0;
    const int pieces = std::max(2, static_cast<int>(std::ceil((to - from) / kConePieceDegrees)));
    append_curve(
        d, net, frame,
        [&](double phi) {
          const orient::Vec3 p = on_cone(phi);
          return orient::Vec3{side * p.e, side * p.n, side * p.d};
        },
        from, to, pieces);
    if (closed) d.close_ring();
  };
  if (reach <= std::fabs(a)) {
    draw(0.0, 360.0, true);
    return;
  }
  const double psi = orient::degrees(std::atan2(c, b));
  const double delta = orient::degrees(std::acos(std::clamp(-a / reach, -1.0, 1.0)));
  const double first = psi - delta;
  const double second = psi + delta;
  if (second - first > 1e-9) draw(first, second, false);
  if (first + 360.0 - second > 1e-9) draw(second, first + 360.0, false);
}

}  // namespace kvx::plot
