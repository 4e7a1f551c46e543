// One record of an input of korvanplot, whatever the kind of file: a plane, a
// line (a lineation, a fold axis), both (a fault and its striation on one row
// of a table), or neither: a record skipped (rejected by korvandelix, or a row
// whose values are missing or impossible), which is counted, or a row that
// cannot be read, which ends the run once the whole input is read.
#pragma once

#include <cstdint>
#include <string>

namespace kvx::plot {

// What became of a record that holds neither a plane nor a line.
enum class RecordFault : std::uint8_t {
  none,        // read (a plane, a line or both)
  skipped,     // a value missing or impossible, or rejected by korvandelix
  unreadable,  // a cell that is no value of its column, a row of the wrong number of cells
};

struct DataRecord {
  std::int64_t number = 0;  // 1 for the first record (data row) of the file
  std::int64_t line = 0;    // its (first) line in the file
  bool has_plane = false;
  float strike = 0.0f;  // degrees, the dip to its right
  float dip = 0.0f;     // degrees, 0 to 90
  bool has_line = false;
  float trend = 0.0f;   // degrees, 0 to 360
  float plunge = 0.0f;  // degrees, 0 to 90
  RecordFault fault = RecordFault::none;
  // Why the record was skipped or cannot be read ("column 4 ("Dip") holds
  // "NA""); empty for a record read.
  std::string reason;
  // The value of the column the records are grouped by (--group-by) as
  // written, blanks round it dropped; empty where the cell says nothing.
  std::string group;

  bool skipped() const { return !has_plane && !has_line; }
};

}  // namespace kvx::plot
