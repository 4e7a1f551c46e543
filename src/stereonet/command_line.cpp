/*
 * Turns the program's arguments into a CommandLine and produces the matching help text. One table,
 * kOptions, drives both: read_options builds getopt_long's input from it and runs each entry's
 * action on the CommandLine, while help_text prints the same entries. parse_command_line first
 * reads the whole line, then checks how the options agree and fills in the output name and format.
 * Faults found in the arguments are thrown as UsageError. Because getopt_long keeps its state in
 * globals, two parses must not run at the same time.
 */
#include "stereonet/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <getopt.h>
#include <optional>

#include "stereonet/shown_name.h"

namespace kvx::stereonet {

namespace {

// help_text prints this first, then the option table, then kExitStatus. The blank line at the end
// separates it from the options.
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

// A whole finite number, nothing before or after it.
bool read_number(std::string_view text, double& value) {
  // from_chars ignores the locale and takes neither leading blanks nor a plus sign. It stops at
  // the first character that doesn't fit, so "2.5x" leaves ptr short of the end and is refused. It
  // also accepts "inf" and "nan", hence the isfinite test.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

// The number of an option's value, within [low, high]; else a usage error
// "--NAME 'VALUE': not WHAT".
double number_in(std::string_view option, std::string_view value, double low, double high,
                 std::string_view what) {
  double number = 0.0;
  // Both limits are allowed values. NaN never reaches the comparisons, which it would pass,
  // because read_number has refused it.
  if (!read_number(value, number) || number < low || number > high) {
    throw UsageError{"--" + std::string(option) + " '" + shown_name(value) + "': not " +
                     std::string(what)};
  }
  return number;
}

// "2,4,6": levels above 0, sorted, each once.
std::vector<double> read_levels(std::string_view value) {
  std::vector<double> levels;
  // Built before the loop so that the message quotes the whole list and not just the piece that
  // failed.
  const UsageError bad{"--levels '" + shown_name(value) +
                       "': not a list of levels above 0 such as 2,4,6"};
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    double level = 0.0;
    // Without a comma, substr(0, npos) takes all that is left. An empty piece, as in "2,,4" or
    // after the last comma of "2,", is no number and refuses the list.
    if (!read_number(rest.substr(0, comma), level) || level <= 0.0) throw bad;
    levels.push_back(level);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // unique removes only neighbouring duplicates, so the sort must come first: 6,2,4,2 becomes
  // 2,2,4,6 and then 2,4,6. The limit is checked afterwards, so repeated levels don't count
  // towards it.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  if (levels.size() > kMaxLevels) {
    throw UsageError{"--levels: more than " + std::to_string(kMaxLevels) + " levels"};
  }
  return levels;
}

// An angle in degrees given to an option: a finite number, at least 0 (and
// at most `most`), written whole.
double angle_value(std::string_view option, std::string_view value, double most) {
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string text(value);
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old value would look like a
  // failure.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The end pointer must reach the end of the text, so "5deg" is refused.
  if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v) ||
      v < 0.0 || v > most) {
    throw UsageError{"--" + std::string(option) + ": " + shown_name(text) +
                     " is not an angle in degrees from 0 to " +
                     std::to_string(static_cast<int>(most))};
  }
  return v;
}

// --sets N: a whole number from 1 to kMaxSets.
void apply_sets(CommandLine& line, std::string_view value) {
  // Parsing into an int refuses "3.5", where ptr stops at the point, and a number too large for
  // int, where ec reports the range error.
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  if (ec != std::errc() || ptr != end || n < 1 || n > kMaxSets) {
    throw UsageError{"--sets takes a number of sets from 1 to " + std::to_string(kMaxSets) + ": " +
                     shown_name(std::string(value))};
  }
  line.options.sets = n;
}

// --set NAME=TREND/PLUNGE/RADIUS, each name once.
void apply_set(CommandLine& line, std::string_view value) {
  // An empty result means the window could not be read, and `error` then holds the message to
  // show.
  std::string error;
  std::optional<SetWindow> window = parse_set_window(value, error);
  if (!window) throw UsageError{shown_name(error)};
  std::vector<SetWindow>& windows = line.options.windows;
  // The name is checked before the count, so a repeated name is reported as such even when the
  // list is already full.
  if (std::any_of(windows.begin(), windows.end(),
                  [&](const SetWindow& w) { return w.name == window->name; })) {
    throw UsageError{"a set is named twice: " + shown_name(window->name)};
  }
  if (windows.size() == static_cast<std::size_t>(kMaxSets)) {
    throw UsageError{"at most " + std::to_string(kMaxSets) + " sets (--set)"};
  }
  windows.push_back(std::move(*window));
}

// Each entry holds the long name, the short letter or 0, the label of the value, the help and the
// action. An empty label means the option takes no value. Names must be string literals, since
// getopt_long receives them as zero-terminated text. Entries appear in the help in this order.
// Actions run in the order of the command line, so of two settings of the same field the last one
// wins.
constexpr OptionSpec kOptions[] = {
    {"output", 'o', "FILE",
     "write the picture to FILE (default: the first input's\n"
     "name with .svg; - writes to standard output); a name\n"
     "ending .pdf or .png writes PDF or PNG",
     [](CommandLine& line, std::string_view value) {
       // An empty output means "not given" to settle_outputs, so an explicit empty name has to be
       // stopped here.
       if (value.empty()) throw UsageError{"the output name is empty"};
       line.options.output = value;
     }},
    {"columns", 0, "ROLE=COLUMN,...",
     "the columns of a table whose header names them\n"
     "otherwise: ROLE is dipdir, strike, dip, trend, plunge\n"
     "or type, COLUMN a header name or a number from 1\n"
     "(--columns dipdir=DDR,dip=DIP; --columns strike=3,dip=4)",
     [](CommandLine& line, std::string_view value) {
       // An empty fault text means the columns were read.
       const std::string fault = parse_column_picks(value, line.options.columns);
       if (!fault.empty()) throw UsageError{"--columns: " + fault};
     }},
    {"equal-area", 0, "", "equal-area (Schmidt) net (the default)",
     [](CommandLine& line, std::string_view) { line.options.net = Net::equal_area; }},
    {"equal-angle", 0, "", "equal-angle (Wulff) net",
     [](CommandLine& line, std::string_view) { line.options.net = Net::equal_angle; }},
    {"grid", 0, "", "draw a 10-degree grid",
     [](CommandLine& line, std::string_view) { line.options.grid = true; }},
    {"planes", 0, "", "draw the great circles even above 2,000 planes",
     [](CommandLine& line, std::string_view) { line.options.planes = true; }},
    {"poles", 0, "",
     "draw the poles even above 50,000 planes, and the\nlines even above 50,000 lines",
     [](CommandLine& line, std::string_view) { line.options.poles = true; }},
    {"contours", 0, "",
     "contour the density of the poles (filled bands and\n"
     "lines; on by itself when the poles are left out; each\n"
     "option below turns it on too)",
     [](CommandLine& line, std::string_view) { line.options.contours = true; }},
    {"contour-method", 0, "METHOD",
     "exp-kamb (exponential Kamb, Vollmer 1995; the default),\n"
     "kamb (counting cone of 3 sigma, Kamb 1959): both in\n"
     "sigma; schmidt (1% counting circle): in percent",
     [](CommandLine& line, std::string_view value) {
       const std::optional<ContourMethod> method = method_of_option(value);
       if (!method) {
         throw UsageError{"--contour-method '" + shown_name(value) +
                          "': not exp-kamb, kamb or schmidt"};
       }
       line.options.method = *method;
       // Options that shape the contours also switch them on, so --contours need not be given with
       // them.
       line.options.contours = true;
     }},
    {"levels", 0, "LIST", "contour at these levels, e.g. 2,4,6 (the method's unit)",
     [](CommandLine& line, std::string_view value) {
       line.options.levels = read_levels(value);
       line.options.contours = true;
     }},
    {"interval", 0, "STEP",
     "contour every STEP from 2 sigma (from STEP percent with\n"
     "schmidt); by default STEP follows the maximum",
     [](CommandLine& line, std::string_view value) {
       // The lower limit 1e-6 keeps a given interval above 0, which is how parse_command_line
       // recognises that one was given.
       line.options.interval = number_in("interval", value, 1e-6, 1e9, "an interval above 0");
       line.options.contours = true;
     }},
    {"contour-lines-only", 0, "", "draw the contour lines without filled bands",
     [](CommandLine& line, std::string_view) {
       line.options.lines_only = true;
       line.options.contours = true;
     }},
    {"girdle", 0, "", "draw the best-fit girdle as a dashed great circle",
     [](CommandLine& line, std::string_view) { line.options.girdle = true; }},
    {"rose", 0, "", "add a rose diagram of the strikes",
     [](CommandLine& line, std::string_view) { line.options.rose = true; }},
    {"rose-bin", 0, "DEG",
     "the rose's bins DEG degrees wide, a divisor of 180\n"
     "from 1 to 90 (default 10)",
     [](CommandLine& line, std::string_view value) {
       // The range check comes first and keeps 0 away from the fmod below.
       const double bin = number_in("rose-bin", value, 1.0, 90.0,
                                    "a whole number of degrees from 1 to 90 that divides 180");
       // Both tests are needed: 7.5 divides 180 but is not whole, and 7 is whole but leaves 5. A
       // bin of 12 passes, giving 15 bins in 180 degrees.
       if (bin != std::floor(bin) || std::fmod(180.0, bin) != 0.0) {
         throw UsageError{"--rose-bin '" + shown_name(value) +
                          "': not a whole number of degrees from 1 to 90 that divides 180"};
       }
       line.options.rose_bin = bin;
       line.options.rose = true;
     }},
    {"rose-min-dip", 0, "DIP",
     "leave planes dipping less than DIP degrees out of the\n"
     "rose (their strikes mean little)",
     [](CommandLine& line, std::string_view value) {
       line.options.rose_min_dip =
           number_in("rose-min-dip", value, 0.0, 90.0, "a dip from 0 to 90");
       // As with --rose-bin, giving the limit also asks for the diagram.
       line.options.rose = true;
     }},
    {"width", 0, "MM",
     "the picture's width in millimetres, 60 to 500 (default\n"
     "174, a journal's page; 85 a column); text is 8 pt",
     [](CommandLine& line, std::string_view value) {
       // The message spells out 60 and 500, as the help does, so both texts must change with
       // kMinWidth and kMaxWidth.
       line.options.width =
           number_in("width", value, kMinWidth, kMaxWidth, "a width from 60 to 500 (millimetres)");
     }},
    {"format", 0, "FORMAT",
     "svg, pdf or png (default: by the output's ending, else\n"
     "svg)",
     [](CommandLine& line, std::string_view value) {
       // The value must be in lower case here, whereas format_of_name accepts an ending in either
       // case.
       if (value == "svg") {
         line.options.format = OutputFormat::svg;
       } else if (value == "pdf") {
         line.options.format = OutputFormat::pdf;
       } else if (value == "png") {
         line.options.format = OutputFormat::png;
       } else {
         throw UsageError{"--format '" + shown_name(value) + "': not svg, pdf or png"};
       }
       // Tells settle_outputs to keep this format, whatever the output's name ends in.
       line.options.format_given = true;
     }},
    {"dpi", 0, "N", "the PNG's resolution in dots per inch, 72 to 1200\n(default 300)",
     [](CommandLine& line, std::string_view value) {
       const double dpi = number_in("dpi", value, kMinDpi, kMaxDpi,
                                    "a whole number of dots per inch from 72 to 1200");
       // Only whole values get past this test, so the cast to int below loses nothing.
       if (dpi != std::floor(dpi)) {
         throw UsageError{"--dpi '" + shown_name(value) +
                          "': not a whole number of dots per inch from 72 to 1200"};
       }
       line.options.dpi = static_cast<int>(dpi);
     }},
    {"uncertainty", 0, "",
     "draw each plane's 95% confidence region round its pole,\n"
     "from the errors of its field readings",
     [](CommandLine& line, std::string_view) { line.options.uncertainty = true; }},
    {"dip-error", 0, "DEG", "standard error of each apparent dip (default 1)",
     [](CommandLine& line, std::string_view value) {
       // The upper limit of 30 degrees applies to both reading errors; --max-cone allows up to 90.
       line.options.dip_error = angle_value("dip-error", value, 30.0);
     }},
    {"azimuth-error", 0, "DEG",
     "standard error of each direction (a compass letter\n"
     "too) and of a given strike (default 2)",
     [](CommandLine& line, std::string_view value) {
       line.options.azimuth_error = angle_value("azimuth-error", value, 30.0);
     }},
    {"max-cone", 0, "DEG",
     "planes whose region is wider than DEG (semi-major\n"
     "axis) get a hollow pole and are counted (default 10)",
     [](CommandLine& line, std::string_view value) {
       line.options.max_cone = angle_value("max-cone", value, 90.0);
     }},
    {"table", 0, "FILE",
     "write each record's plane and uncertainty as CSV to\n"
     "FILE (- for standard output)",
     [](CommandLine& line, std::string_view value) {
       // An empty table name means that no table is wanted, so it can't be accepted as a value.
       if (value.empty()) throw UsageError{"the table's name is empty"};
       line.options.table = value;
     }},
    {"weighted", 0, "",
     "weight each pole by the inverse of its variance in the\n"
     "mean, k and alpha95",
     [](CommandLine& line, std::string_view) { line.options.weighted = true; }},
    {"sets", 0, "N",
     "sort the poles into N sets (1 to 9) by axial k-means;\n"
     "each set in its colour and marker, with its mean\n"
     "plane, its mean pole and the 95% cone about it",
     apply_sets},
    {"set", 0, "NAME=T/P/R",
     "a set of the poles within R degrees of the axis of\n"
     "trend T and plunge P (repeatable, up to 9; poles in\n"
     "none are unassigned; not with --sets)",
     apply_set},
    {"stats", 0, "FILE",
     "write every statistic as JSON to FILE (- writes to\n"
     "standard output)",
     [](CommandLine& line, std::string_view value) {
       // Empty stands for "no statistics file" in settle_outputs, so it is refused as a name.
       if (value.empty()) throw UsageError{"the statistics file's name is empty"};
       line.options.stats = value;
     }},
    {"no-picture", 0, "", "write no picture, only the statistics (--stats)",
     [](CommandLine& line, std::string_view) { line.options.picture = false; }},
    {"help", 'h', "", "show this help and exit",
     [](CommandLine& line, std::string_view) { line.help = true; }},
    {"version", 'V', "", "show the version and exit",
     [](CommandLine& line, std::string_view) { line.version = true; }},
};

// getopt_long's code of an option: its short letter, else a number above
// every character.
int code_of(std::size_t index) {
  const char letter = kOptions[index].letter;
  // 'o' gives 111, while "columns", at index 1 and without a letter, gives 257. Starting at 256
  // keeps these codes apart from every letter and from getopt_long's own results 1, '?' and ':'.
  // The cast to unsigned char keeps a letter from turning negative.
  return letter != 0 ? static_cast<unsigned char>(letter) : 256 + static_cast<int>(index);
}

// The reverse of code_of, by a search through the table; null when no option has the code.
const OptionSpec* option_of_code(int code) {
  for (std::size_t k = 0; k < std::size(kOptions); ++k) {
    if (code_of(k) == code) return &kOptions[k];
  }
  return nullptr;
}

// The message of what getopt_long refused (it writes none, opterr being 0):
// result '?' or ':' (an argument missing), with `element` the argument it
// was reading. getopt_long's own wording.
std::string refusal(int result, int letter, std::string_view element) {
  // The form matters because the wording differs: a long option is named in full, a short one by
  // its letter.
  const bool long_form = element.rfind("--", 0) == 0;
  // `letter` is getopt_long's optopt, here the code of the option that lacks its value. "--levels"
  // at the end of the line is named through the table, and "-o" at the end gives "option requires
  // an argument -- 'o'".
  if (result == ':') {
    const OptionSpec* option = option_of_code(letter);
    if (long_form && option != nullptr) {
      return "option '--" + std::string(option->name) + "' requires an argument";
    }
    return "option requires an argument -- '" +
           shown_name(std::string(1, static_cast<char>(letter))) + "'";
  }
  // A letter other than 0 is the code of a known option, as for "--grid=1", or an unknown short
  // letter, as for "-x". For a long name that matches no single option it is 0.
  if (letter != 0) {
    // A known option here can only be a long one given a value.
    if (const OptionSpec* option = option_of_code(letter)) {
      return "option '--" + std::string(option->name) + "' doesn't allow an argument";
    }
    return "invalid option -- '" + shown_name(std::string(1, static_cast<char>(letter))) + "'";
  }
  // A long name that is no option's, or the beginning of several.
  const std::string_view name = element.substr(2, element.find('=') - 2);
  // The name is the element without its dashes and without "=" and what follows. For "--con=3" it
  // is "con", which begins contours, contour-method and contour-lines-only, so the count is 3 and
  // the option is ambiguous.
  const auto matches = std::count_if(std::begin(kOptions), std::end(kOptions),
                                     [&](const OptionSpec& o) { return o.name.starts_with(name); });
  if (matches > 1) return "option '" + shown_name(element) + "' is ambiguous";
  return "unrecognized option '" + shown_name(element) + "'";
}

// Runs getopt_long over the arguments, applying each option.
void read_options(const std::vector<std::string>& args, CommandLine& line) {
  // The entries point at the names in kOptions, which live as long as the program.
  std::vector<option> longs;
  // Options and operands in their order ('-': operands come back as 1),
  // whatever POSIXLY_CORRECT says; ':': a missing argument is told apart.
  std::string letters = "-:";
  for (std::size_t k = 0; k < std::size(kOptions); ++k) {
    const OptionSpec& o = kOptions[k];
    // The label shown in the help also decides whether a value is required, so the help and the
    // parser can't disagree.
    const int has_arg = o.argument.empty() ? no_argument : required_argument;
    // With a null flag pointer getopt_long returns the code itself, which option_of_code maps back
    // to the entry.
    longs.push_back({o.name.data(), has_arg, nullptr, code_of(k)});
    if (o.letter != 0) {
      // For the present table the string becomes "-:o:hV": only -o takes a value.
      letters += o.letter;
      if (has_arg == required_argument) letters += ':';
    }
  }
  // An entry of zeros marks the end of the list for getopt_long.
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long may reorder argv: it gets copies.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  // getopt_long begins reading at index 1, so a program name has to fill place 0.
  copies.emplace_back("korvanplot");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once `copies` is complete, because growing that vector could move
  // the strings and leave them dangling.
  for (std::string& a : copies) argv.push_back(a.data());
  // argv ends with a null pointer, as in main; argc doesn't count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  // Its state is global: optind 0 starts it afresh (glibc), so the parser
  // can run more than once in one process.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
    if (code == -1) break;
    // Code 1 is an operand, with its text in optarg. Inputs thus keep their order even when
    // options stand between them.
    if (code == 1) {
      line.options.inputs.emplace_back(optarg);
      continue;
    }
    if (code == '?' || code == ':') {
      // optind is the next argument to read. After a refused long option or a missing value it has
      // moved on, so the element in question is the one before it.
      throw UsageError{refusal(code, optopt, argv[static_cast<std::size_t>(optind - 1)])};
    }
    // Any code that gets here came from code_of through the tables above, so the lookup finds an
    // entry. optarg is null for an option without a value, and a string_view must not be made from
    // null.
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
  // Sets found by clustering and sets given as windows are alternatives.
  if (options.sets > 0 && !options.windows.empty()) {
    throw UsageError{"--sets and --set cannot be used together"};
  }
  // Without a picture the statistics are required. The early return leaves the output name empty,
  // so the later comparisons in parse_command_line can't match it.
  if (!options.picture) {
    if (options.stats.empty()) throw UsageError{"--no-picture needs --stats FILE"};
    if (!options.output.empty()) throw UsageError{"--no-picture and -o: no picture to write"};
    return;
  }
  // The format must be settled before a default name is made, because that name takes its ending
  // from it. "-o plot.pdf" alone gives PDF; with --format png it stays PNG.
  if (!options.format_given && !options.output.empty()) {
    options.format = format_of_name(options.output);
  }
  if (options.output.empty()) {
    // front() needs at least one input, which parse_command_line has checked before the call.
    // Standard input has no name to derive one from.
    if (options.inputs.front() == "-") throw UsageError{"reading standard input needs -o OUT.svg"};
    options.output = default_output_name(options.inputs.front(), options.format);
  }
  if (options.stats == "-" && options.output == "-") {
    throw UsageError{"the picture and the statistics cannot both go to standard output"};
  }
  // The output name is filled in by now, so an empty stats name, meaning none, can't equal it. Two
  // "-" were caught above with their own message.
  if (options.stats == options.output) {
    throw UsageError{"the picture and the statistics would go to the same file"};
  }
}

}  // namespace

// The span refers to the constant table, so it stays valid for the whole run.
std::span<const OptionSpec> option_table() { return kOptions; }

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  read_options(args, line);
  PlotOptions& options = line.options;
  // Help and version are looked at only after the whole line has been read, so a wrong option
  // beside --help is still an error. They return before the checks below and so need no input
  // file. With both given, help wins.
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
  // An empty list and an interval that is not above 0 count as not given.
  if (!options.levels.empty() && options.interval > 0.0) {
    throw UsageError{"--levels and --interval cannot both be given"};
  }
  // This comes after the check for inputs, whose first name it uses, and before the table checks,
  // which compare with the final output name.
  settle_outputs(options);
  if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
    throw UsageError{"standard input (-) can be read only once"};
  }
  if (options.table == "-" && options.output == "-") {
    throw UsageError{"the picture and the table cannot both go to standard output"};
  }
  // An empty table name means no table, and two "-" have their own message above.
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
  // "data.csv" becomes "data.svg" and "a.b.csv" becomes "a.b.svg". A name without an extension,
  // such as "data" or ".hidden", gets the ending added instead.
  if (path.has_extension() && path.stem() != "") {
    out.replace_extension(ending);
  } else {
    out += ending;
  }
  return out.string();
}

OutputFormat format_of_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // The last dot must lie in the file name itself: in "plots.v2/out" a slash follows it, so there
  // is no ending and the result is SVG.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
    return OutputFormat::svg;
  }
  std::string ending(name.substr(dot + 1));
  // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
  // the cast. "PDF" becomes "pdf".
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending == "pdf") return OutputFormat::pdf;
  if (ending == "png") return OutputFormat::png;
  return OutputFormat::svg;
}

std::string help_text() {
  std::string text(kUsage);
  for (const OptionSpec& o : kOptions) {
    // The six blanks are as wide as "  -o, ", so the long names line up whether or not there is a
    // letter.
    std::string head = o.letter != 0 ? std::string("  -") + o.letter + ", " : "      ";
    head += "--";
    head += o.name;
    if (!o.argument.empty()) {
      head += '=';
      head += o.argument;
    }
    // The help beside the option's name, or below it when the name is long.
    if (head.size() + 2 > kHelpColumn) head += '\n' + std::string(kHelpColumn, ' ');
    // Pads a short head to the help column; max keeps a head that has been given its own line from
    // being cut. "--rose-bin=DEG" after six blanks takes 20 characters and keeps its help beside
    // it, while "--format=FORMAT" takes 21, too many for the two-blank gap, so its help goes
    // below.
    head.resize(std::max(head.size(), kHelpColumn), ' ');
    text += head;
    std::string_view help = o.help;
    // Each line break inside a help text is followed by blanks up to the help column, so
    // continuation lines stay aligned. The last line is added after the loop.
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

}  // namespace kvx::stereonet
