#include "plot/cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <getopt.h>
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
    "values are skipped and counted.\n"
    "\n";

constexpr std::string_view kExitStatus =
    "\n"
    "Exit status: 0 done, 1 the picture or the statistics could not be written, 2 a\n"
    "wrong option or an input that cannot be read (nothing is written then).\n";

// The help text of an option starts in this column; its first column holds
// "  -o, --output=FILE".
constexpr std::size_t kHelpColumn = 22;

// getopt_long's code of an option: its short letter, else a number above
// every character.
int code_of(std::size_t index) {
  const char letter = option_table()[index].letter;
  return letter != 0 ? static_cast<unsigned char>(letter) : 256 + static_cast<int>(index);
}

const OptionSpec* option_of_code(int code) {
  const std::span<const OptionSpec> options = option_table();
  for (std::size_t k = 0; k < options.size(); ++k) {
    if (code_of(k) == code) return &options[k];
  }
  return nullptr;
}

// The message of what getopt_long refused (it writes none, opterr being 0):
// result '?' or ':' (an argument missing), with `element` the argument it
// was reading. getopt_long's own wording.
std::string refusal(int result, int letter, std::string_view element) {
  const bool long_form = element.rfind("--", 0) == 0;
  if (result == ':') {
    const OptionSpec* option = option_of_code(letter);
    if (long_form && option != nullptr) {
      return "option '--" + std::string(option->name) + "' requires an argument";
    }
    return "option requires an argument -- '" +
           shown_name(std::string(1, static_cast<char>(letter))) + "'";
  }
  if (letter != 0) {
    // A known option here can only be a long one given a value.
    if (const OptionSpec* option = option_of_code(letter)) {
      return "option '--" + std::string(option->name) + "' doesn't allow an argument";
    }
    return "invalid option -- '" + shown_name(std::string(1, static_cast<char>(letter))) + "'";
  }
  // A long name that is no option's, or the beginning of several.
  const std::string_view name = element.substr(2, element.find('=') - 2);
  const auto matches = std::count_if(option_table().begin(), option_table().end(),
                                     [&](const OptionSpec& o) { return o.name.starts_with(name); });
  if (matches > 1) return "option '" + shown_name(element) + "' is ambiguous";
  return "unrecognized option '" + shown_name(element) + "'";
}

// Runs getopt_long over the arguments, applying each option.
void read_options(const std::vector<std::string>& args, CommandLine& line) {
  std::vector<option> longs;
  // Options and operands in their order ('-': operands come back as 1),
  // whatever POSIXLY_CORRECT says; ':': a missing argument is told apart.
  std::string letters = "-:";
  const std::span<const OptionSpec> options = option_table();
  for (std::size_t k = 0; k < options.size(); ++k) {
    const OptionSpec& o = options[k];
    const int has_arg = o.argument.empty() ? no_argument : required_argument;
    longs.push_back({o.name.data(), has_arg, nullptr, code_of(k)});
    if (o.letter != 0) {
      letters += o.letter;
      if (has_arg == required_argument) letters += ':';
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long may reorder argv: it gets copies.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back("korvanplot");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  // Its state is global: optind 0 starts it afresh (glibc), so the parser
  // can run more than once in one process.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      line.options.inputs.emplace_back(optarg);
      continue;
    }
    if (code == '?' || code == ':') {
      throw UsageError{refusal(code, optopt, argv[static_cast<std::size_t>(optind - 1)])};
    }
    option_of_code(code)->apply(line, optarg != nullptr ? optarg : "");
  }
  // After "--", every argument is an operand.
  for (int k = optind; k < argc; ++k) {
    line.options.inputs.emplace_back(argv[static_cast<std::size_t>(k)]);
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
  settle_kinematics(options);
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

std::string help_text() {
  std::string text(kUsage);
  for (const OptionSpec& o : option_table()) {
    std::string head = o.letter != 0 ? std::string("  -") + o.letter + ", " : "      ";
    head += "--";
    head += o.name;
    if (!o.argument.empty()) {
      head += '=';
      head += o.argument;
    }
    // The help beside the option's name, or below it when the name is long.
    if (head.size() + 2 > kHelpColumn) head += '\n' + std::string(kHelpColumn, ' ');
    head.resize(std::max(head.size(), kHelpColumn), ' ');
    text += head;
    std::string_view help = o.help;
    for (std::size_t lf; (lf = help.find('\n')) != std::string_view::npos;) {
      text += help.substr(0, lf);
      text += '\n';
      text += std::string(kHelpColumn, ' ');
      help.remove_prefix(lf + 1);
    }
    text += help;
    text += '\n';
  }
  text += kExitStatus;
  return text;
}

}  // namespace kvx::plot
