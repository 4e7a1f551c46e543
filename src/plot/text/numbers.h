// Where korvanplot's numbers become text: in the picture, the legend, the
// tables and the messages. Each form is one function here, so one number is
// written alike wherever it appears. (JSON numbers are the JSON writer's:
// plot/output/json_writer.h; digit grouping is textio/base/write_fully.h's,
// shared with korvandelix.)
#pragma once

#include <cstdint>
#include <string>

#include "orient/attitude.h"

namespace kvx::plot {

// A number with at most `decimals` decimals, trailing zeros dropped:
// 12.50 -> "12.5", 3.0 -> "3", -0.001 -> "0".
void append_number(std::string& out, double value, int decimals = 2);
std::string number_text(double value, int decimals = 2);
// units / 10^decimals exactly, trailing zeros dropped: (-1250, 2) -> "-12.5".
void append_scaled(std::string& out, std::int64_t units, int decimals);

// Exactly `decimals` decimals (0 to 15), rounded half away from zero from
// the value's units, the fast form for tables: (0.125, 2) -> "0.13",
// (-0.04, 1) -> "0.0", (3, 1) -> "3.0".
void append_fixed(std::string& out, double value, int decimals);

// Exactly `decimals` decimals, rounded as printf rounds the binary value:
// (5.25, 1) -> "5.2", (3.0, 1) -> "3.0".
std::string fixed_text(double value, int decimals);

// A value as the user may have typed it, in six significant digits at
// most, as printf's %g writes it: 10 -> "10", 2.5 -> "2.5", 1e-07 -> "1e-07".
std::string general_text(double value);

// An angle in a reason's words: one decimal below 9.95 degrees, else whole,
// with the degree sign: "8.0°", "12°".
std::string degrees_text(double value);

// How a plane's attitude is written: strike/dip by the right-hand rule (the
// plane dips to the right of its strike), or dip direction/dip.
enum class Notation { rhr, dip_direction };

// "045/30": a plane's strike and dip (right-hand rule) in three and two
// digits, rounded to whole degrees.
std::string strike_dip_text(const orient::StrikeDip& sd);
// "135/30": the same plane by its dip direction (the strike + 90 degrees by
// the right-hand rule) and dip, in three and two digits, whole degrees.
std::string dip_direction_dip_text(const orient::StrikeDip& sd);
// The plane in the notation asked for.
std::string plane_text(const orient::StrikeDip& sd, Notation notation);
// "123/45": an axis's trend and plunge by the one rule for axes
// (orient::axis_trend_plunge), in three and two digits.
std::string trend_plunge_text(const orient::Vec3& axis);

// "#rrggbb" of components 0 to 255.
std::string colour_text(int red, int green, int blue);

}  // namespace kvx::plot
