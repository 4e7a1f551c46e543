// The message lines of the record diagnostics and the frames around them,
// and the screen lines that show a count or a record number. Internal to the
// dip program.
#pragma once

#include <cstdint>
#include <string_view>

#include "dips/dip_record.h"

namespace kvx::diag {

// Opens an error frame, sets the record's comment to text and writes the
// line "while reading data nb" with the record number.
void open_error(DipRecord& rec, std::string_view text, std::int32_t nread);
// The same with a warning frame.
void open_warning(DipRecord& rec, std::string_view text, std::int32_t nread);
// Writes "===> NO CONVERSION", closes the error frame; gives rejected.
RecordOutcome close_error();
// Closes the warning frame.
void close_warning();

// A line of a text and a count or record number, with an optional closing
// text: "(1x,a,1x,i5,1x,a)" while the number fits its five columns (99999 at
// most), else the number written whole, the field as wide as it needs:
//   " while reading data nb     7", " Read        123456 DATA".
void number_line(std::string_view text, std::int32_t number);
void number_line(std::string_view text, std::int32_t number, std::string_view closing);

// One message line: a text; a text and a letter; a text and a value with one
// decimal in 7 columns; a text, a value in es10.3 and a closing text.
void text_line(std::string_view text);
void letter_line(std::string_view text, char letter);
void value_line(std::string_view text, float value);
void sci_line(std::string_view text, float value, std::string_view closing);

}  // namespace kvx::diag
