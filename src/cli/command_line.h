// A program's command line read through one table of options: the C
// library's getopt_long, so the GNU forms (unambiguous beginnings of long
// names, --name=value, -oFILE, --, options after the operands), with the
// refusals in getopt_long's own words; the same table writes the help's
// list of options, the manual page's (option_docs.h) and the shell's
// completion, so none of them can drift from what the program accepts.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::cli {

// One option: what the parser accepts and the help shows.
struct Option {
  std::string_view name;      // the long name, without "--"
  char letter;                // the short letter, or 0 for none
  std::string_view argument;  // the argument's name in the help ("FILE"); empty: none
  std::string_view help;      // the help text, lines separated by '\n'
  // The words the argument can be, for an option that takes one of a few
  // (the completion offers them); empty: any text. An argument named FILE
  // or DIR (or ending so) is completed with file or folder names.
  std::span<const std::string_view> values = {};
};

// A wrong command line: the message without the program's name.
struct UsageError {
  std::string message;
};

// An option given, in the order of the command line.
struct GivenOption {
  std::size_t index;  // in the table
  std::string value;  // its argument; empty for an option without one
};

struct ParsedCommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;  // in their order; every argument after "--"
};

// Reads the arguments (without the program's name) by the table, calling
// `each` for every option given (its index in the table and its argument,
// empty for none) and every operand (index table.size()), in the order of
// the command line. Throws UsageError: "unrecognized option '--x'",
// "option '--output' requires an argument", "invalid option -- 'q'",
// "option '--fo' is ambiguous", ...; what `each` throws passes through.
using EachArgument = std::function<void(std::size_t index, const std::string& value)>;
void read_command_line(std::span<const Option> table, const std::vector<std::string>& args,
                       const EachArgument& each);

// The same, collected.
ParsedCommandLine parse_command_line(std::span<const Option> table,
                                     const std::vector<std::string>& args);

// The help's list of options, one entry an option in the table's order:
//   "  -o, --output=FILE   write the results to FILE\n"
// the help from help_column on (below the names when they are longer), its
// further lines indented as far.
std::string options_help(std::span<const Option> table, std::size_t help_column);

}  // namespace kvx::cli
