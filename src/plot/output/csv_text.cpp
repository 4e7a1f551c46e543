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
  double a = std::fmod(value, 360.0);
  if (a < 0.0) a += 360.0;
  return a >= 359.95 ? 0.0 : a;
}

}  // namespace kvx::plot
