// The reading of a data record: a free-form statement of a few reals and
// texts (the dip program's four values), read straight from the unit's read
// buffer when its line is plain, else by read_free.
#pragma once

#include <initializer_list>
#include <span>

#include "textio/base/io_status.h"
#include "textio/records/freeform.h"

namespace kvx {

// read_free(unit, items, branches), with the same outcome and the same
// values for every input. A line that stands whole in the unit's buffer
// (peek_buffered_line) and holds a plain value for each item is read there,
// without a copy of the line: for a real item a decimal number ([sign]
// digits [. digits], at most 19 digits), for a text item a quoted text
// without doubled quotes, tabs or carriage returns, each followed by blanks,
// tabs or the line end (what follows the last value is left, as read_free
// leaves it). Any other line, and every item of another kind, goes to
// read_free, which reads the line again from its start.
//   here:       "19.2 59.9 36.9 109.5"   "16.0 'E'  50 'N'"   "1\t2 3 4\r"
//   read_free:  "16,180,,200"  "2*45 0 90"  "1e3 2 3 4"  "'it''s'"  "16 'E'x"
//               "30 /"  "16" (the values go on on the next line)
IoStatus read_free_record(int unit, std::span<const ReadItem> items, unsigned branches);
inline IoStatus read_free_record(int unit, std::initializer_list<ReadItem> items,
                                 unsigned branches) {
  return read_free_record(unit, std::span<const ReadItem>(items.begin(), items.size()), branches);
}

}  // namespace kvx
