// The frames of the program's error and warning messages, line by line, as
// the user sees them; for the expected output of the code that shows them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_test {

inline std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// The line of 50 '@' that opens and closes the menu and sub-menu heads.
inline const std::string kAt = " " + repeat('@', 50);

// name13 is the routine's name as the frame shows it: 13 characters.
std::vector<std::string> error_head(std::string_view name13);
std::vector<std::string> error_tail();
std::vector<std::string> warning_head(std::string_view name13);
std::vector<std::string> warning_tail();

// Joins pieces of expected output into one list of lines.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts);

// The lines as one text, each with its line feed.
std::string joined(const std::vector<std::string>& lines);

}  // namespace kvx_test
