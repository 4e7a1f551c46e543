// The records of a run that were skipped or cannot be read, told on
// standard error as they are met, one a line:
//
//   north.csv:12: skipped: column 4 ("Dip") holds "NA"
//   north.csv:31: cannot be read: column 4 ("Dip") is not a number: "4O"
//
// the first kListed of the run, then one line of how many more there were,
// so that a file of a million bad rows cannot flood the terminal.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "plot/input/data_record.h"

namespace kvx::plot {

inline constexpr std::int64_t kListed = 20;

class SkippedRecords {
 public:
  explicit SkippedRecords(std::ostream& err) : err_(err) {}

  // A record of the file (its name as given) whose fault is not none.
  void note(std::string_view file, const DataRecord& record);
  // Tells how many were not listed, if any.
  void finish();

  std::int64_t skipped() const { return skipped_; }
  std::int64_t unreadable() const { return unreadable_; }

 private:
  std::ostream& err_;
  std::int64_t skipped_ = 0;
  std::int64_t unreadable_ = 0;
};

}  // namespace kvx::plot
