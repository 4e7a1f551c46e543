// One record of an input of korvanplot, whatever the kind of file: a plane, a
// line (a lineation, a fold axis), both (a fault and its striation on one row
// of a table), or neither: a record skipped (rejected by korvandelix, or a row
// whose values are missing or impossible), which is counted.
#pragma once

#include <cstdint>

namespace kvx::plot {

struct DataRecord {
  std::int64_t number = 0;  // 1 for the first record of the file
  std::int64_t line = 0;    // its (first) line in the file
  bool has_plane = false;
  float strike = 0.0f;  // degrees, the dip to its right
  float dip = 0.0f;     // degrees, 0 to 90
  bool has_line = false;
  float trend = 0.0f;   // degrees, 0 to 360
  float plunge = 0.0f;  // degrees, 0 to 90

  bool skipped() const { return !has_plane && !has_line; }
};

}  // namespace kvx::plot
