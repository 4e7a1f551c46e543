/*
 * Turns korvanplot's arguments into a CommandLine whose options have been checked against one
 * another, and writes the help from the same option table. Reading comes first: each option is
 * applied through its row of the table and each operand joins the inputs. A request for help or
 * the version then returns at once; otherwise the settle functions and the tests around them throw
 * UsageError at the first contradiction. The order matters, because the format and the default
 * picture name are filled in before the outputs are compared by name.
 */
#include "plot/cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "textio/format/shown_name.h"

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
    "Exit status: 0 done, 1 an output could not be written (none is then changed),\n"
    "2 a wrong option, an output that is an input or another output, an input\n"
    "that cannot be read, or a picture beyond the limits of a page or a PNG\n"
    "(nothing is written then).\n";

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
      // The index one past the last row marks an operand; a smaller one is the option's row in the
      // table.
      if (index == table.size()) {
        line.options.inputs.push_back(value);
      } else {
        table[index].apply(line, value);
      }
    });
  } catch (const cli::UsageError& e) {
    // Rethrown as this namespace's UsageError so that callers have one type to catch; an error
    // thrown by a row's apply is already of that type.
    throw UsageError{e.message};
  }
}

// The options of the sets agree.
void settle_sets(const PlotOptions& options) {
  if (options.clustered() && !options.windows.empty()) {
    throw UsageError{"--sets and --set cannot be used together"};
  }
  // --set-method and --set-probability without sets change nothing.
  const bool kmeans = options.set_method == orient::PoleSets::Method::kmeans;
  if (options.sets_auto && kmeans) {
    throw UsageError{"--sets auto needs the mixture: k-means has no likelihood to choose by"};
  }
  // The flag is tested, not the probability itself, because the probability starts at a default
  // and would not show whether the user gave one.
  if (options.set_probability_given && (kmeans || !options.windows.empty())) {
    throw UsageError{"--set-probability is for the mixture's sets, not k-means or windows"};
  }
  if (!options.memberships.empty() && !options.clustered() && options.windows.empty()) {
    throw UsageError{"--memberships needs --sets or --set"};
  }
}

// Each --label FILE=NAME given to the input it names: FILE an input as
// given (the first '=' after which the rest is a name, so that a name with
// '=' in it is found), each input labelled once.
void settle_labels(PlotOptions& options) {
  // Labels run parallel to the inputs, and an empty string means no label yet. The test for a
  // second label below relies on this, which is why an empty name is refused.
  options.labels.assign(options.inputs.size(), std::string());
  for (const std::string& given : options.labels_given) {
    std::size_t input = options.inputs.size();
    std::size_t eq = 0;
    // With an input a=b.csv and the label a=b.csv=North, the first '=' gives the name a, which is
    // no input; the second gives a=b.csv and leaves North as the label.
    for (eq = given.find('='); eq != std::string::npos; eq = given.find('=', eq + 1)) {
      const auto found =
          std::find(options.inputs.begin(), options.inputs.end(), given.substr(0, eq));
      if (found != options.inputs.end()) {
        input = static_cast<std::size_t>(found - options.inputs.begin());
        break;
      }
    }
    if (input == options.inputs.size()) {
      throw UsageError{"--label '" + shown_name(given) +
                       "': not FILE=NAME with FILE one of the inputs"};
    }
    const std::string name = given.substr(eq + 1);
    if (name.find_first_not_of(" \t") == std::string::npos) {
      throw UsageError{"--label '" + shown_name(given) + "': the name is empty"};
    }
    if (!options.labels[input].empty()) {
      throw UsageError{"--label: " + shown_name(options.inputs[input]) + " is labelled twice"};
    }
    options.labels[input] = name;
  }
}

// The options that decide what is written agree; the picture's default
// name is filled in.
void settle_outputs(PlotOptions& options) {
  settle_sets(options);
  // Without a picture the output name stays empty, so the later comparisons with '-' or with a
  // named file do not match it.
  if (!options.figure.picture) {
    if (options.stats.empty()) throw UsageError{"--no-picture needs --stats FILE"};
    if (!options.output.empty()) throw UsageError{"--no-picture and -o: no picture to write"};
    return;
  }
  // The ending of -o decides only when --format is absent: --format pdf with -o plot.png keeps the
  // format PDF.
  if (!options.format_given && !options.output.empty()) {
    options.format = format_of_name(options.output);
  }
  if (options.output.empty()) {
    // The first input alone names the picture, so standard input in a later place needs no -o. The
    // caller has made sure that there is a first input.
    if (options.inputs.front() == "-") throw UsageError{"reading standard input needs -o OUT.svg"};
    options.output = default_output_name(options.inputs.front(), options.format);
  }
  if (options.stats == "-" && options.output == "-") {
    throw UsageError{"the picture and the statistics cannot both go to standard output"};
  }
  // The output name is not empty here, so statistics that were not asked for, with an empty name,
  // cannot match it.
  if (options.stats == options.output) {
    throw UsageError{"the picture and the statistics would go to the same file"};
  }
}

// The options of the kinematic analysis need a face; its two tables go to
// places of their own.
void settle_kinematics(const PlotOptions& options) {
  const KinematicOptions& k = options.kinematics;
  if (!k.active()) {
    if (!k.first_given.empty()) throw UsageError{k.first_given + " needs --slope DIPDIR/DIP"};
    return;
  }
  const struct {
    const std::string& name;
    const char* what;
  } outputs[] = {{options.output, "picture"},
                 {options.stats, "statistics"},
                 {options.table, "table"},
                 {k.table, "kinematic table"},
                 {k.wedge_table, "wedge table"}};
  // The first three are checked against one another above.
  for (std::size_t b = 3; b < std::size(outputs); ++b) {
    // Row 3 is compared with rows 0 to 2 and row 4 with rows 0 to 3, so the two kinematic tables
    // are also compared with each other. They must stay last in the array.
    for (std::size_t a = 0; a < b; ++a) {
      if (outputs[b].name.empty() || outputs[a].name != outputs[b].name) continue;
      throw UsageError{
          std::string("the ") + outputs[a].what + " and the " + outputs[b].what +
          (outputs[b].name == "-" ? " cannot both go to standard output" : " cannot be one file")};
    }
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  read_options(args, line);
  PlotOptions& options = line.options;
  // Help and version return before the tests between options, so neither needs an input file.
  if (line.help) {
    line.action = Action::help;
    return line;
  }
  if (line.version) {
    line.action = Action::version;
    return line;
  }
  // Must come before settle_outputs, which reads the first input.
  if (options.inputs.empty()) throw UsageError{"no input file given"};
  for (const std::string& input : options.inputs) {
    if (input.empty()) throw UsageError{"an input name is empty"};
  }
  if (!options.figure.levels.empty() && options.figure.interval > 0.0) {
    throw UsageError{"--levels and --interval cannot both be given"};
  }
  // From here the output has its final name, so a table called site.svg is refused even when that
  // name is only the default made from site.txt.
  settle_outputs(options);
  settle_labels(options);
  if (options.figure.legend == LegendPlace::beside && !wide_page(options.figure.width) &&
      options.figure.width < kMinBesideWidth) {
    throw UsageError{"--legend beside needs a page of at least " +
                     std::to_string(static_cast<int>(kMinBesideWidth)) + " mm (--width)"};
  }
  if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
    throw UsageError{"standard input (-) can be read only once"};
  }
  if (options.table == "-" && options.output == "-") {
    throw UsageError{"the picture and the table cannot both go to standard output"};
  }
  if (!options.table.empty() && options.table != "-" && options.table == options.output) {
    throw UsageError{"the picture and the table cannot be one file"};
  }
  if (options.memberships == "-") {
    const struct {
      const std::string& name;
      const char* what;
    } others[] = {
        {options.output, "picture"}, {options.stats, "statistics"}, {options.table, "table"}};
    for (const auto& other : others) {
      if (other.name == "-") {
        throw UsageError{std::string("the ") + other.what +
                         " and the memberships cannot both go to standard output"};
      }
    }
  }
  settle_kinematics(options);
  return line;
}

std::string default_output_name(const std::string& input, OutputFormat format) {
  const char* ending = format == OutputFormat::pdf    ? ".pdf"
                       : format == OutputFormat::png  ? ".png"
                       : format == OutputFormat::html ? ".html"
                                                      : ".svg";
  const std::filesystem::path path(input);
  std::filesystem::path out = path;
  // Only the last extension is replaced: site.v2.txt gives site.v2.svg. A name such as .data has
  // no extension by the rules of std::filesystem, so the ending is added and it becomes .data.svg.
  if (path.has_extension() && path.stem() != "") {
    out.replace_extension(ending);
  } else {
    out += ending;
  }
  return out.string();
}

OutputFormat format_of_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A '/' after the last dot means that the dot belongs to a directory: out.d/plot has no ending
  // and gives SVG.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
    return OutputFormat::svg;
  }
  std::string ending(name.substr(dot + 1));
  // The cast is needed because tolower is undefined for negative values, which a plain char can
  // hold in a non-ASCII name.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending == "pdf") return OutputFormat::pdf;
  if (ending == "png") return OutputFormat::png;
  if (ending == "html" || ending == "htm") return OutputFormat::html;
  return OutputFormat::svg;
}

// Row i of the result must stay row i of the table, because read_options uses the parser's index
// on both.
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
