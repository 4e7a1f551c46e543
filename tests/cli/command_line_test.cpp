// Command lines read through a table of options: the GNU forms getopt_long
// gives, its refusals in its own words, the help's list of options and the
// names in messages.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::cli {
namespace {

constexpr Option kTable[] = {
    {"numerical", 'n', "", "records with azimuths"},
    {"output", 'o', "FILE", "write the results to FILE"},
    {"suffix", 0, "SUFFIX", "the end of an output's name\nafter the input's"},
    {"summary", 0, "", "a summary"},
    {"a-rather-long-option", 0, "WITH-ARGUMENT", "below its name"},
};

// The options given, as "name=value" in their order, then "| operands".
std::string read(const std::vector<std::string>& args) {
  const ParsedCommandLine line = parse_command_line(kTable, args);
  std::string out;
  for (const GivenOption& o : line.options) {
    out += std::string(kTable[o.index].name) + "=" + o.value + " ";
  }
  out += "|";
  for (const std::string& operand : line.operands) out += " " + operand;
  return out;
}

std::string refusal(const std::vector<std::string>& args) {
  try {
    parse_command_line(kTable, args);
  } catch (const UsageError& e) {
    return e.message;
  }
  return "accepted";
}

TEST(CliCommandLine, ReadsTheGnuForms) {
  const struct {
    std::vector<std::string> args;
    std::string read;
  } cases[] = {
      {{"-n", "a.txt", "-o", "out.txt"}, "numerical= output=out.txt | a.txt"},
      {{"a.txt", "-oout.txt", "b.txt"}, "output=out.txt | a.txt b.txt"},
      {{"--output=out.txt", "--num", "a.txt"}, "output=out.txt numerical= | a.txt"},
      {{"--suf", ".res", "-no", "x"}, "suffix=.res numerical= output=x |"},
      {{"-n", "--", "-o", "--numerical"}, "numerical= | -o --numerical"},
      {{"-", "-n"}, "numerical= | -"},
      {{"--summary"}, "summary= |"},  // whole, though it begins "su" as --suffix does
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.args), c.read) << c.read;
  // The parser's state starts afresh on every call.
  EXPECT_EQ(read({"-n"}), "numerical= |");
}

TEST(CliCommandLine, RefusesInGetoptsWords) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--su=x"}, "option '--su=x' is ambiguous"},
      {{"-q"}, "invalid option -- 'q'"},
      {{"-\x1b"}, "invalid option -- '\\033'"},
      {{"-o"}, "option requires an argument -- 'o'"},
      {{"--output"}, "option '--output' requires an argument"},
      {{"--numerical=yes"}, "option '--numerical' doesn't allow an argument"},
      {{"--out\nput"}, "unrecognized option '--out\\nput'"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.message) << c.message;
}

TEST(CliCommandLine, HelpListsEveryOptionWithItsHelpInOneColumn) {
  // A name of 20 characters or more takes a line of its own.
  EXPECT_EQ(options_help(kTable, 22),
            "  -n, --numerical     records with azimuths\n"
            "  -o, --output=FILE   write the results to FILE\n"
            "      --suffix=SUFFIX\n"
            "                      the end of an output's name\n"
            "                      after the input's\n"
            "      --summary       a summary\n"
            "      --a-rather-long-option=WITH-ARGUMENT\n"
            "                      below its name\n");
}

}  // namespace
}  // namespace kvx::cli
