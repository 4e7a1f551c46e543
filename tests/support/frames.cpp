/*
 * Builds the expected lines of error and warning frames and puts such pieces together. The head
 * and tail functions each return one part of a frame, concat() appends parts in the order given,
 * and joined() turns a list into one text.
 */
#include "support/frames.h"

namespace kvx_test {

std::vector<std::string> error_head(std::string_view name13) {
  const std::string stars = " " + repeat('*', 50);
  const std::string empty = " ***" + repeat(' ', 44) + "***";
  // Every framed line is a blank and 50 characters, so the borders of three leave 44 to fill: here
  // 10 + 11 for "subroutine " + 13 for the name + 10. A name of another length shifts the right
  // border.
  return {stars,
          stars,
          empty,
          " ***" + repeat(' ', 10) + "subroutine " + std::string(name13) + repeat(' ', 10) + "***",
          " ***" + repeat(' ', 19) + "ERROR " + repeat(' ', 19) + "***",
          empty,
          stars,
          stars};
}

std::vector<std::string> error_tail() {
  const std::string stars = " " + repeat('*', 50);
  return {" ===> HIT RETURN TO CONTINUE", stars,
          " ***" + repeat(' ', 17) + "ERROR END " + repeat(' ', 17) + "***", stars};
}

std::vector<std::string> warning_head(std::string_view name13) {
  const std::string slashes = " " + repeat('/', 50);
  return {slashes,
          " ///" + repeat(' ', 10) + "subroutine " + std::string(name13) + repeat(' ', 10) + "///",
          " ///" + repeat(' ', 18) + "WARNING " + repeat(' ', 18) + "///", slashes};
}

std::vector<std::string> warning_tail() {
  const std::string slashes = " " + repeat('/', 50);
  return {" ===> HIT RETURN TO CONTINUE", slashes,
          " ///" + repeat(' ', 16) + "WARNING END " + repeat(' ', 16) + "///", slashes};
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) (text += line) += '\n';
  return text;
}

}  // namespace kvx_test
