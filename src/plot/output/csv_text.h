// The numbers of korvanplot's CSV tables (the uncertainty table, the
// kinematic and wedge tables), with a fixed number of decimals
// (plot/text/numbers.h), azimuths in [0, 360); their text fields go through
// csv_field.h.
#pragma once

#include <string>

namespace kvx::plot {

// ",value" with that many decimals; ",", an empty field, for a value that
// is not finite (append_optional).
void append_field(std::string& out, double value, int decimals);
void append_optional(std::string& out, double value, int decimals);

// An azimuth in [0, 360), one that rounds to 360.0 in one decimal as 0.
double azimuth(double value);

}  // namespace kvx::plot
