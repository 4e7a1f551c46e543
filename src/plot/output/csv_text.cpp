#include "plot/output/csv_text.h"

#include <cmath>

#include "plot/text/numbers.h"

namespace kvx::plot {

void append_field(std::string& out, double value, int decimals) {
  out += ',';
  append_fixed(out, value, decimals);
}

void append_optional(std::string& out, double value, int decimals) {
  if (std::isfinite(value)) {
    append_field(out, value, decimals);
  } else {
    out += ',';
  }
}

double azimuth(double value) {
  // fmod is exact, and for [0, 720) it is the value less 360 or the value.
  double a = value >= 0.0 && value < 720.0 ? (value >= 360.0 ? value - 360.0 : value)
                                           : std::fmod(value, 360.0);
  if (a < 0.0) a += 360.0;
  // A value that rounds to 360.0 is written as 0.0.
  return a >= 359.95 ? 0.0 : a;
}

}  // namespace kvx::plot
