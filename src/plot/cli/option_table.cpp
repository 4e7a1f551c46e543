// korvanplot's options: one table, from which the command line is read
// (getopt_long), --help and the manual page's list are written, and the
// completion offers; with the readers of the options' values.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "plot/cli/command_line.h"
#include "plot/text/wording.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// A whole finite number, nothing before or after it.
bool read_number(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

// The number of an option's value, within [low, high]; else a usage error
// "--NAME 'VALUE': not WHAT".
double number_in(std::string_view option, std::string_view value, double low, double high,
                 std::string_view what) {
  double number = 0.0;
  if (!read_number(value, number) || number < low || number > high) {
    throw UsageError{"--" + std::string(option) + " '" + shown_name(value) + "': not " +
                     std::string(what)};
  }
  return number;
}

// "2,4,6": levels above 0, sorted, each once.
std::vector<double> read_levels(std::string_view value) {
  std::vector<double> levels;
  const UsageError bad{"--levels '" + shown_name(value) +
                       "': not a list of levels above 0 such as 2,4,6"};
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    double level = 0.0;
    if (!read_number(rest.substr(0, comma), level) || level <= 0.0) throw bad;
    levels.push_back(level);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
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
  const std::string text(value);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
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
  std::string error;
  std::optional<orient::SetWindow> window = orient::parse_set_window(value, error);
  if (!window) throw UsageError{shown_name(error)};
  std::vector<orient::SetWindow>& windows = line.options.windows;
  if (std::any_of(windows.begin(), windows.end(),
                  [&](const orient::SetWindow& w) { return w.name == window->name; })) {
    throw UsageError{"a set is named twice: " + shown_name(window->name)};
  }
  if (windows.size() == static_cast<std::size_t>(kMaxSets)) {
    throw UsageError{"at most " + std::to_string(kMaxSets) + " sets (--set)"};
  }
  windows.push_back(std::move(*window));
}

// An option of the kinematic analysis, which needs --slope.
void note_kinematic(CommandLine& line, const char* option) {
  if (line.options.kinematics.first_given.empty()) line.options.kinematics.first_given = option;
}

constexpr OptionSpec kOptions[] = {
    {"output", 'o', "FILE",
     "write the picture to FILE (default: the first input's\n"
     "name with .svg; - writes to standard output); a name\n"
     "ending .pdf or .png writes PDF or PNG",
     [](CommandLine& line, std::string_view value) {
       if (value.empty()) throw UsageError{"the output name is empty"};
       line.options.output = value;
     }},
    {"columns", 0, "ROLE=COLUMN,...",
     "the columns of a table whose header names them\n"
     "otherwise: ROLE is dipdir, strike, dip, trend, plunge,\n"
     "type or azimuth (a dip direction beside a dip, a trend\n"
     "beside a plunge), COLUMN a header name or a number from 1\n"
     "(--columns dipdir=DDR,dip=DIP; --columns strike=3,dip=4)",
     [](CommandLine& line, std::string_view value) {
       const std::string fault = parse_column_picks(value, line.options.columns);
       if (!fault.empty()) throw UsageError{"--columns: " + fault};
     }},
    {"equal-area", 0, "", "equal-area (Schmidt) net (the default)",
     [](CommandLine& line, std::string_view) {
       line.options.figure.net = orient::Net::equal_area;
     }},
    {"equal-angle", 0, "", "equal-angle (Wulff) net",
     [](CommandLine& line, std::string_view) {
       line.options.figure.net = orient::Net::equal_angle;
     }},
    {"grid", 0, "", "draw a 10-degree grid",
     [](CommandLine& line, std::string_view) { line.options.figure.grid = true; }},
    {"planes", 0, "", "draw the great circles even above 2,000 planes",
     [](CommandLine& line, std::string_view) { line.options.figure.planes = true; }},
    {"poles", 0, "",
     "draw the poles even above 50,000 planes, and the\nlines even above 50,000 lines",
     [](CommandLine& line, std::string_view) { line.options.figure.poles = true; }},
    {"contours", 0, "",
     "contour the density of the poles (filled bands and\n"
     "lines; on by itself when the poles are left out; each\n"
     "option below turns it on too)",
     [](CommandLine& line, std::string_view) { line.options.figure.contours = true; }},
    {"contour-method", 0, "METHOD",
     "exp-kamb (exponential Kamb, Vollmer 1995; the default),\n"
     "kamb (counting cone of 3 sigma, Kamb 1959): both in\n"
     "sigma; schmidt (1% counting circle): in percent",
     [](CommandLine& line, std::string_view value) {
       const std::optional<orient::ContourMethod> method = method_of_option(value);
       if (!method) {
         throw UsageError{"--contour-method '" + shown_name(value) +
                          "': not exp-kamb, kamb or schmidt"};
       }
       line.options.figure.method = *method;
       line.options.figure.contours = true;
     }},
    {"levels", 0, "LIST", "contour at these levels, e.g. 2,4,6 (the method's unit)",
     [](CommandLine& line, std::string_view value) {
       line.options.figure.levels = read_levels(value);
       line.options.figure.contours = true;
     }},
    {"interval", 0, "STEP",
     "contour every STEP from 2 sigma (from STEP percent with\n"
     "schmidt); by default STEP follows the maximum",
     [](CommandLine& line, std::string_view value) {
       line.options.figure.interval =
           number_in("interval", value, 1e-6, 1e9, "an interval above 0");
       line.options.figure.contours = true;
     }},
    {"contour-lines-only", 0, "", "draw the contour lines without filled bands",
     [](CommandLine& line, std::string_view) {
       line.options.figure.lines_only = true;
       line.options.figure.contours = true;
     }},
    {"girdle", 0, "", "draw the best-fit girdle as a dashed great circle",
     [](CommandLine& line, std::string_view) { line.options.figure.girdle = true; }},
    {"rose", 0, "", "add a rose diagram of the strikes",
     [](CommandLine& line, std::string_view) { line.options.figure.rose = true; }},
    {"rose-bin", 0, "DEG",
     "the rose's bins DEG degrees wide, a divisor of 180\n"
     "from 1 to 90 (default 10)",
     [](CommandLine& line, std::string_view value) {
       const double bin = number_in("rose-bin", value, 1.0, 90.0,
                                    "a whole number of degrees from 1 to 90 that divides 180");
       if (bin != std::floor(bin) || std::fmod(180.0, bin) != 0.0) {
         throw UsageError{"--rose-bin '" + shown_name(value) +
                          "': not a whole number of degrees from 1 to 90 that divides 180"};
       }
       line.options.rose_bin = bin;
       line.options.figure.rose = true;
     }},
    {"rose-min-dip", 0, "DIP",
     "leave planes dipping less than DIP degrees out of the\n"
     "rose (their strikes mean little)",
     [](CommandLine& line, std::string_view value) {
       line.options.rose_min_dip =
           number_in("rose-min-dip", value, 0.0, 90.0, "a dip from 0 to 90");
       line.options.figure.rose = true;
     }},
    {"width", 0, "MM",
     "the picture's width in millimetres, 60 to 500 (default\n"
     "174, a journal's page; 85 a column); text is 8 pt",
     [](CommandLine& line, std::string_view value) {
       line.options.figure.width =
           number_in("width", value, kMinWidth, kMaxWidth, "a width from 60 to 500 (millimetres)");
     }},
    {"format", 0, "FORMAT",
     "svg, pdf or png (default: by the output's ending, else\n"
     "svg)",
     [](CommandLine& line, std::string_view value) {
       if (value == "svg") {
         line.options.format = OutputFormat::svg;
       } else if (value == "pdf") {
         line.options.format = OutputFormat::pdf;
       } else if (value == "png") {
         line.options.format = OutputFormat::png;
       } else {
         throw UsageError{"--format '" + shown_name(value) + "': not svg, pdf or png"};
       }
       line.options.format_given = true;
     }},
    {"dpi", 0, "N", "the PNG's resolution in dots per inch, 72 to 1200\n(default 300)",
     [](CommandLine& line, std::string_view value) {
       const double dpi = number_in("dpi", value, kMinDpi, kMaxDpi,
                                    "a whole number of dots per inch from 72 to 1200");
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
    {"slope", 0, "DIPDIR/DIP",
     "analyse the kinematics of a slope face of that dip\n"
     "direction and dip (degrees; repeatable, each face\n"
     "apart): planar and wedge sliding, flexural and direct\n"
     "toppling, drawn on the net and in the legend",
     [](CommandLine& line, std::string_view value) {
       orient::SlopeFace face;
       std::string error;
       if (!read_slope(value, face, error)) throw UsageError{error};
       line.options.kinematics.slopes.push_back(face);
     }},
    {"friction", 0, "DEG", "the friction angle of the kinematic tests (default 30)",
     [](CommandLine& line, std::string_view value) {
       std::string error;
       if (!read_kinematic_angle("friction", value, line.options.kinematics.friction, error)) {
         throw UsageError{error};
       }
       note_kinematic(line, "--friction");
     }},
    {"lateral-limits", 0, "DEG",
     "the lateral limits about the face's dip direction\n"
     "(default 20)",
     [](CommandLine& line, std::string_view value) {
       std::string error;
       if (!read_kinematic_angle("lateral-limits", value, line.options.kinematics.lateral, error)) {
         throw UsageError{error};
       }
       note_kinematic(line, "--lateral-limits");
     }},
    {"curved-limits", 0, "",
     "lateral limits as small circles at their angle from\n"
     "the vertical plane of the face's dip direction",
     [](CommandLine& line, std::string_view) {
       line.options.kinematics.curved = true;
       note_kinematic(line, "--curved-limits");
     }},
    {"kinematics", 0, "LIST",
     "the modes analysed: planar, wedge, flexural, direct,\n"
     "comma-separated (default all four)",
     [](CommandLine& line, std::string_view value) {
       std::string error;
       if (!read_modes(value, line.options.kinematics.modes, error)) throw UsageError{error};
       line.options.kinematics.modes_given = true;
       note_kinematic(line, "--kinematics");
     },
     kModeWords},
    {"kinematic-table", 0, "FILE",
     "write each plane's verdicts as CSV to FILE (- for\n"
     "standard output)",
     [](CommandLine& line, std::string_view value) {
       if (value.empty()) throw UsageError{"the kinematic table's name is empty"};
       line.options.kinematics.table = value;
       note_kinematic(line, "--kinematic-table");
     }},
    {"wedge-table", 0, "FILE",
     "write each line of intersection critical or secondary\n"
     "as CSV to FILE (- for standard output)",
     [](CommandLine& line, std::string_view value) {
       if (value.empty()) throw UsageError{"the wedge table's name is empty"};
       line.options.kinematics.wedge_table = value;
       note_kinematic(line, "--wedge-table");
     }},
    {"friction-curve", 0, "",
     "add a chart of the share critical in each mode for\n"
     "friction angles from 20 to 45 degrees",
     [](CommandLine& line, std::string_view) {
       line.options.kinematics.friction_curve = true;
       note_kinematic(line, "--friction-curve");
     }},
    {"stats", 0, "FILE",
     "write every statistic as JSON to FILE (- writes to\n"
     "standard output)",
     [](CommandLine& line, std::string_view value) {
       if (value.empty()) throw UsageError{"the statistics file's name is empty"};
       line.options.stats = value;
     }},
    {"no-picture", 0, "", "write no picture, only the statistics (--stats)",
     [](CommandLine& line, std::string_view) { line.options.figure.picture = false; }},
    {"help", 'h', "", "show this help and exit",
     [](CommandLine& line, std::string_view) { line.help = true; }},
    {"version", 'V', "", "show the version and exit",
     [](CommandLine& line, std::string_view) { line.version = true; }},
};

}  // namespace

std::span<const OptionSpec> option_table() { return kOptions; }

}  // namespace kvx::plot
