// The marks of the statistics on the net and in the legend: a marker shape
// per set for its poles and its mean, the mean of all planes, and the cone
// of confidence about a mean as its projected outline.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/store/plane_store.h"
#include "plot/svg/svg_text.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

enum class MarkerShape { circle, square, triangle, diamond, inverted_triangle, cross };

// The shape of set k (from 1): circle, square, triangle, diamond, inverted
// triangle, then again from the circle. Set 0 (all planes) has the diamond.
MarkerShape set_shape(int set);

// The outline of a marker centred at (x, y) with the area of a circle of
// radius r (so that no shape looks larger than another): absolute commands.
void append_marker(PathData& d, MarkerShape shape, double x, double y, double r);

// A line's marker (a lineation, a fold axis): a plus sign centred at (x, y),
// its arms reaching `half_span` from the centre and a third of that wide, so
// that no set's pole shape is taken for it. Absolute commands, closed.
void append_line_marker(PathData& d, double x, double y, double half_span);

// Writes more of a mark's attributes (mark_data.h).
using MoreAttributes = std::function<void(XmlWriter&)>;

// A marker at (x, y) of the area of a circle of radius r: <circle> for the
// circle, else <path>, of class cls, with data-record when record > 0 and
// what `more` writes.
void write_marker(XmlWriter& w, MarkerShape shape, std::string_view cls, double x, double y,
                  double r, std::int64_t record = 0, const MoreAttributes& more = {});

// A pole of set k (0: no sets), r the radius of its circle:
// <circle class="pole"> for the circle, else <path class="pole">, with
// data-record when record > 0; class "pole hollow" when hollow.
void write_pole(XmlWriter& w, int set, double x, double y, double r, std::int64_t record = 0,
                bool hollow = false, const MoreAttributes& more = {});

// A mean: <path class="mean"> of the set's shape (k from 1) or the diamond
// of all planes (0), r the radius of the circle of the same area (none when
// r is 0), and <circle class="mean-centre"> in its middle.
void write_mean(XmlWriter& w, int set, double x, double y, double r,
                const MoreAttributes& more = {});

// The radius of a mean's marker of the shape inside its cone, whose least
// radius on the page is cone (mm; 0: no cone): kMeanRadius, or smaller so
// that a white gap of kConeGap parts the marker's outline from the cone's;
// 0 when that leaves no marker worth drawing (under kLeastMean): the
// mean's centre alone then marks it, the cone round it.
inline constexpr double kMeanRadius = 1.3;
inline constexpr double kLeastMean = 0.35;
inline constexpr double kConeGap = 0.3;
double mean_radius(double cone, MarkerShape shape);

// The least distance on the page from the axis's point to its cone's
// outline on the same side of the net (mm).
double cone_extent(orient::Net net, const Frame& frame, const orient::Vec3& axis, double radius);

// The cone of confidence: the closed curve of the axes at `radius` degrees
// (above 0, below 90) from the axis, projected on the lower hemisphere. Its
// parts on the upper hemisphere are drawn by their opposites, so a cone that
// crosses the primitive is drawn as two open pieces, each ending on the
// primitive, on opposite sides of the net; a cone that does not is one
// closed ring. Cubic pieces of at most 15 degrees of the curve each.
void append_cone(PathData& d, orient::Net net, const Frame& frame, const orient::Vec3& axis,
                 double radius);

}  // namespace kvx::plot
