// The reading of the dip program's data records: four values, read
// straight from the unit's read buffer when their line is plain, else by
// read_free.
#pragma once

#include "textio/base/io_status.h"

namespace kvx {

// The two records, four reals or real, letter, real, letter (each letter a
// one-character text), read as read_free reads them: the same outcome, the
// same values and the unit at the same place for every input. A line that
// stands whole in the unit's buffer (read_buffered_line) and holds four
// plain values is read there, without a copy of the line: a real a decimal
// number ([sign] digits [. digits], at most 19 digits), a letter a quoted
// text without doubled quotes, tabs or carriage returns, each followed by
// blanks, tabs or the line end (what follows the last value is left, as
// read_free leaves it); the common forms, digits with at most one decimal
// and a letter between apostrophes, each with one blank after it, are read
// at once. The values are given only when all four are plain; any other
// line goes to read_free, which reads it again from its start.
//   here:       "19.2 59.9 36.9 109.5"   "16.0 'E'  50 'N'"   "1\t2 3 4\r"
//   read_free:  "16,180,,200"  "2*45 0 90"  "1e3 2 3 4"  "'it''s'"  "16 'E'x"
//               "30 /"  "16" (the values go on on the next line)
IoStatus read_four_reals(int unit, float& a, float& b, float& c, float& d, unsigned branches);
IoStatus read_reals_and_letters(int unit, float& a, char& first, float& b, char& second,
                                unsigned branches);

}  // namespace kvx
