// The pieces of korvanplot's CSV tables (the uncertainty table, the
// kinematic and wedge tables): fields quoted as RFC 4180 says, numbers with
// a fixed number of decimals (plot/text/numbers.h), azimuths in [0, 360).
#pragma once

#include <string>
#include <string_view>

namespace kvx::plot {

// A CSV field as RFC 4180 quotes it: in double quotes, each quote doubled,
// when it holds a comma, a quote, a carriage return or a line feed.
std::string csv_field(std::string_view text);

// ",value" with that many decimals; ",", an empty field, for a value that
// is not finite (append_optional).
void append_field(std::string& out, double value, int decimals);
void append_optional(std::string& out, double value, int decimals);

// An azimuth in [0, 360), one that rounds to 360.0 in one decimal as 0.
double azimuth(double value);

}  // namespace kvx::plot
