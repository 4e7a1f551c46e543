// Shared set-up of the dialogue tests: the screen captured in memory, the
// keyboard reading scripted answers, iocom at its defaults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "blocks/iocom.h"
#include "dialogue/standard_io.h"
#include "textio/units.h"

namespace kvx::testing {

// The lines of a captured text, without their line feeds.
inline std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

inline std::string repeat(char c, std::size_t n) { return std::string(n, c); }

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_unit_table();
    connect_unit_to_capture(screen_unit);
    initsio2(5);
    take_captured(screen_unit);
  }
  void TearDown() override { reset_unit_table(); }

  void answers(std::string text) { connect_unit_to_text(keyboard_unit, std::move(text)); }
  std::vector<std::string> screen() { return split_lines(take_captured(screen_unit)); }
};

// Frame lines as the error and warning heads and tails write them (checked
// line by line in frames_test), for the expected output of their callers.
inline std::vector<std::string> error_head(std::string_view name13) {
  const std::string stars = " " + repeat('*', 50);
  const std::string empty = " ***" + repeat(' ', 44) + "***";
  return {stars,
          stars,
          empty,
          " ***" + repeat(' ', 10) + "subroutine " + std::string(name13) + repeat(' ', 10) + "***",
          " ***" + repeat(' ', 19) + "ERROR " + repeat(' ', 19) + "***",
          empty,
          stars,
          stars};
}
inline std::vector<std::string> error_tail() {
  const std::string stars = " " + repeat('*', 50);
  return {" ===> HIT RETURN TO CONTINUE", stars,
          " ***" + repeat(' ', 17) + "ERROR END " + repeat(' ', 17) + "***", stars};
}
inline std::vector<std::string> warning_head(std::string_view name13) {
  const std::string slashes = " " + repeat('/', 50);
  return {slashes,
          " ///" + repeat(' ', 10) + "subroutine " + std::string(name13) + repeat(' ', 10) + "///",
          " ///" + repeat(' ', 18) + "WARNING " + repeat(' ', 18) + "///", slashes};
}
inline std::vector<std::string> warning_tail() {
  const std::string slashes = " " + repeat('/', 50);
  return {" ===> HIT RETURN TO CONTINUE", slashes,
          " ///" + repeat(' ', 16) + "WARNING END " + repeat(' ', 16) + "///", slashes};
}

// Joins pieces of expected output into one list of lines.
inline std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace kvx::testing
