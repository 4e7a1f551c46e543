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

}  // namespace kvx::plot
