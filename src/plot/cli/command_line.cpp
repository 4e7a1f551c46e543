#include "plot/cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace kvx::plot {

namespace {

constexpr std::string_view kUsage =
    "Usage: korvanplot [OPTION]... FILE... [-o OUT.svg]\n"
    "Draw the planes and lines of korvandelix results files and of tables on a\n"
    "stereonet (lower hemisphere) and write the picture as SVG, PDF or PNG,\n"
    "sized to print.\n"
    "\n"
    "A FILE is a results file written by korvandelix, or a table (CSV, or text in\n"
    "columns) whose header line names its columns: dip direction (or strike) and\n"
    "dip for planes, trend and plunge for lines. - reads standard input (then -o\n"
    "is needed). Records korvandelix rejected and rows with missing or impossible\n"
    "values are skipped and counted; rows that cannot be read refuse the run.\n"
    "Each is told on standard error as FILE:LINE: and its reason.\n"
    "\n";

constexpr std::string_view kExitStatus =
    "\n"
    "Exit status: 0 done, 1 the picture or the statistics could not be written, 2 a\n"
    "wrong option or an input that cannot be read (nothing is written then).\n";

// The help text of an option starts in this column; its first column holds
// "  -o, --output=FILE".
constexpr std::size_t kHelpColumn = 22;

// Reads the arguments by the table, applying each option and gathering the
// inputs, in the order of the command line (an option's value is refused
// before what follows it is read).
void read_options(const std::vector<std::string>& args, CommandLine& line) {
  const std::span<const OptionSpec> table = option_table();
  static const std::vector<cli::Option> options = cli_options(table);
  try {
    cli::read_command_line(options, args, [&](std::size_t index, const std::string& value) {
      if (index == table.size()) {
        line.options.inputs.push_back(value);
      } else {
        table[index].apply(line, value);
      }
    });
  } catch (const cli::UsageError& e) {
    throw UsageError{e.message};
  }
}

// The options that decide what is written agree; the picture's default
// name is filled in.
void settle_outputs(PlotOptions& options) {
  if (options.sets > 0 && !options.windows.empty()) {
    throw UsageError{"--sets and --set cannot be used together"};
  }
  if (!options.figure.picture) {
    if (options.stats.empty()) throw UsageError{"--no-picture needs --stats FILE"};
    if (!options.output.empty()) throw UsageError{"--no-picture and -o: no picture to write"};
    return;
  }
  if (!options.format_given && !options.output.empty()) {
    options.format = format_of_name(options.output);
  }
  if (options.output.empty()) {
    if (options.inputs.front() == "-") throw UsageError{"reading standard input needs -o OUT.svg"};
    options.output = default_output_name(options.inputs.front(), options.format);
  }
  if (options.stats == "-" && options.output == "-") {
    throw UsageError{"the picture and the statistics cannot both go to standard output"};
  }
  if (options.stats == options.output) {
    throw UsageError{"the picture and the statistics would go to the same file"};
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  read_options(args, line);
  PlotOptions& options = line.options;
  if (line.help) {
    line.action = Action::help;
    return line;
  }
  if (line.version) {
    line.action = Action::version;
    return line;
  }
  if (options.inputs.empty()) throw UsageError{"no input file given"};
  for (const std::string& input : options.inputs) {
    if (input.empty()) throw UsageError{"an input name is empty"};
  }
  if (!options.figure.levels.empty() && options.figure.interval > 0.0) {
    throw UsageError{"--levels and --interval cannot both be given"};
  }
  settle_outputs(options);
  if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
    throw UsageError{"standard input (-) can be read only once"};
  }
  if (options.table == "-" && options.output == "-") {
    throw UsageError{"the picture and the table cannot both go to standard output"};
  }
  if (!options.table.empty() && options.table != "-" && options.table == options.output) {
    throw UsageError{"the picture and the table cannot be one file"};
  }
  return line;
}

std::string default_output_name(const std::string& input, OutputFormat format) {
  const char* ending = format == OutputFormat::pdf   ? ".pdf"
                       : format == OutputFormat::png ? ".png"
                                                     : ".svg";
  const std::filesystem::path path(input);
  std::filesystem::path out = path;
  if (path.has_extension() && path.stem() != "") {
    out.replace_extension(ending);
  } else {
    out += ending;
  }
  return out.string();
}

OutputFormat format_of_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
    return OutputFormat::svg;
  }
  std::string ending(name.substr(dot + 1));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending == "pdf") return OutputFormat::pdf;
  if (ending == "png") return OutputFormat::png;
  return OutputFormat::svg;
}

std::vector<cli::Option> cli_options(std::span<const OptionSpec> table) {
  std::vector<cli::Option> options;
  options.reserve(table.size());
  for (const OptionSpec& o : table)
    options.push_back({o.name, o.letter, o.argument, o.help, o.values});
  return options;
}

std::string help_text() {
  return std::string(kUsage) + cli::options_help(cli_options(option_table()), kHelpColumn) +
         std::string(kExitStatus);
}

}  // namespace kvx::plot
