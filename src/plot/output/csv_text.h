// The numbers of korvanplot's CSV tables (the uncertainty table, the
// kinematic and wedge tables), with a fixed number of decimals
// (plot/text/numbers.h), azimuths in [0, 360); their text fields go through
// csv_field.h.
#pragma once

#include <cmath>
#include <string>

namespace kvx::plot {

// ",value" with that many decimals; ",", an empty field, for a value that
// is not finite (append_optional).
void append_field(std::string& out, double value, int decimals);
void append_optional(std::string& out, double value, int decimals);

// An azimuth in [0, 360), one that rounds to 360.0 in one decimal as 0.
// Inline: a table row takes five (77 M instructions of 1,000,000 rows
// called).
inline double azimuth(double value) {
  // fmod is exact, and for [0, 720) it is the value less 360 or the value.
  double a = value >= 0.0 && value < 720.0 ? (value >= 360.0 ? value - 360.0 : value)
                                           : std::fmod(value, 360.0);
  if (a < 0.0) a += 360.0;
  // A value that rounds to 360.0 is written as 0.0.
  return a >= 359.95 ? 0.0 : a;
}

}  // namespace kvx::plot
