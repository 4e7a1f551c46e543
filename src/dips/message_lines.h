// The message lines of the record frames built straight into a text, each
// exactly as its layout writes it (diagnostics.cpp writes them so while a
// frame is open, and by the layouts otherwise):
//   text line    "(3(1x,a))" with the text:          " 1st dip out of [0,90]"
//   letter line  "(3(1x,a))" with text and letter:   " 1st dip direction = X"
//   value line   "(1x,a,1x,f7.1)":                   " 2nd dip =    95.5"
//   number line  "(1x,a,1x,a,1x,a)" with the text, the number right-aligned
//                in five columns (whole when longer) and an optional closing:
//                " while reading data nb     7"
// Each appends its line and its line feed. Compared with the layouts
// (format_layout, the general writer) by tests/dips/message_lines_test.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::diag {

void append_text_line(std::string& text, std::string_view line);
void append_letter_line(std::string& text, std::string_view line, char letter);
void append_value_line(std::string& text, std::string_view line, float value);
void append_number_line(std::string& text, std::string_view line, std::int32_t number);
void append_number_line(std::string& text, std::string_view line, std::int32_t number,
                        std::string_view closing);

}  // namespace kvx::diag
