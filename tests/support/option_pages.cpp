/*
 * Collects long option names as sets from help text and roff, and completion offers as a sorted
 * list. The two text readers only match patterns, while the completion reader runs the script in
 * bash.
 */
#include "support/option_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "support/files.h"
#include "support/program.h"

namespace kvx_test {

std::set<std::string> help_options(const std::string& help) {
  std::set<std::string> names;
  // Both alternatives put the "--" at the seventh column, so an option mentioned inside a
  // description is not taken.
  const std::regex option(R"(^  (?:-\w, |    )--([a-z0-9-]+))");
  for (const std::string& line : split_lines(help)) {
    std::smatch m;
    if (std::regex_search(line, m, option)) names.insert(m[1]);
  }
  return names;
}

std::set<std::string> page_options(const std::string& roff) {
  std::set<std::string> names;
  // A roff name escapes its inner hyphens too: \-\-no\-grid is captured as no\-grid and stored as
  // no-grid.
  const std::regex option(R"(\\-\\-([a-z0-9]+(?:\\-[a-z0-9]+)*))");
  for (std::sregex_iterator it(roff.begin(), roff.end(), option), end; it != end; ++it) {
    names.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  }
  return names;
}

std::vector<std::string> completion_offers(const fs::path& dir, const std::string& script,
                                           const std::string& function, const std::string& words) {
  write_file(dir / "completion.bash", script);
  RunSettings settings;
  settings.program = "bash";
  settings.args = {"--norc", "-c",
                   "source completion.bash; COMP_WORDS=(" + words +
                       "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " + function +
                       "; printf '%s\\n' \"${COMPREPLY[@]}\""};
  const RunResult run = run_program(dir, "", settings);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> out;
  for (const std::string& line : run.lines()) {
    // With an empty COMPREPLY, printf still prints one blank line, which is no offer.
    if (!line.empty()) out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kvx_test
