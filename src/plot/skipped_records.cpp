/*
 * Lists a run's faulty records as they are met and counts both kinds, so that finish can tell how
 * many went unlisted.
 */
#include "plot/skipped_records.h"

#include "textio/base/write_fully.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

void SkippedRecords::note(std::string_view file, const DataRecord& record) {
  const bool unreadable = record.fault == RecordFault::unreadable;
  // Both kinds share the one limit, tested before this record is counted: the 20th is still
  // listed, the 21st only counted.
  if (skipped_ + unreadable_ < kListed) {
    err_ << shown_name(file) << ':' << record.line << ": "
         << (unreadable ? "cannot be read: " : "skipped: ") << record.reason << '\n';
  }
  ++(unreadable ? unreadable_ : skipped_);
}

void SkippedRecords::finish() {
  const std::int64_t all = skipped_ + unreadable_;
  if (all <= kListed) return;
  err_ << "korvanplot: " << group_digits(all - kListed) << " more not listed, of "
       << group_digits(skipped_) << (skipped_ == 1 ? " record" : " records") << " skipped and "
       << group_digits(unreadable_) << " that cannot be read\n";
}

}  // namespace kvx::plot
