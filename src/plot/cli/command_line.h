// korvanplot's command line: one table of options drives the parser (the C
// library's getopt_long, so the GNU forms: unambiguous beginnings of long
// names, --name=value, -oFILE, --, options after the operands) and writes
// the help's list of options, so the two cannot drift apart.
//
// Adding an option is adding a row to the table in option_table.cpp: its
// long name, short letter (or none), argument name (or none), help lines
// and the function that applies it to the options.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "orient/sets.h"
#include "orient/terzaghi.h"
#include "plot/cli/kinematic_options.h"
#include "plot/draw/scene.h"
#include "plot/input/table_columns.h"

namespace kvx::plot {

// PNG resolution (dots per inch).
inline constexpr int kDefaultDpi = 300;
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 1200;

// html: one page holding the SVG and a script, where pointing at a mark
// tells what it is and the legend's entries hide and show their marks.
enum class OutputFormat { svg, pdf, png, html };

struct PlotOptions {
  std::vector<std::string> inputs;
  std::string output;     // empty until given: then the first input's name with the format's
                          // ending (none with --no-picture)
  FigureSettings figure;  // what the picture shows
  ColumnPicks columns;    // --columns: the columns of tables
  StrikeRule strike_rule = StrikeRule::right;  // --strike-rule: how tables write strikes
  GroupColumn group_by = GroupColumn::none;    // --group-by: the column whose values group
  bool strict = false;                         // --strict: a record skipped refuses the run
  TableSettings table_settings() const { return {columns, strike_rule, group_by}; }
  // The rose: planes dipping less are left out; the bins' width (degrees).
  double rose_min_dip = 0.0;
  double rose_bin = 10.0;
  // What is written: by -o's ending unless --format says.
  OutputFormat format = OutputFormat::svg;
  bool format_given = false;
  int dpi = kDefaultDpi;
  // The uncertainty of each plane from the errors of its field readings:
  // drawn (uncertainty), written as a table (table: a file, "-" standard
  // output), and weighting the statistics (weighted).
  bool uncertainty = false;
  double dip_error = 1.0;      // standard error of an apparent dip, degrees
  double azimuth_error = 2.0;  // of a direction or a strike, degrees
  double max_cone = 10.0;      // regions wider than this: hollow markers
  std::string table;
  // --terzaghi TREND/PLUNGE or --terzaghi-face DIPDIR/DIP: each pole weighted
  // for the sampling line's bias in the density and every statistic.
  std::optional<orient::TerzaghiLine> terzaghi;
  double terzaghi_min_angle = orient::kDefaultTerzaghiMinAngle;
  orient::ConeSettings cones;  // --bootstrap N
  bool weighted = false;
  bool regions() const { return uncertainty || !table.empty() || weighted; }
  // The sets: --sets N (0: none) or auto (the number of least BIC), found by
  // --set-method (a Watson mixture, or k-means); a pole of a mixture in no
  // set below --set-probability; --set NAME=TREND/PLUNGE/RADIUS windows, in
  // their order; --memberships FILE: each plane's set as CSV ("-": standard
  // output).
  int sets = 0;
  bool sets_auto = false;
  orient::PoleSets::Method set_method = orient::PoleSets::Method::mixture;
  double set_probability = orient::kDefaultSetProbability;
  bool set_probability_given = false;
  std::vector<orient::SetWindow> windows;
  std::string memberships;
  bool clustered() const { return sets > 0 || sets_auto; }
  std::string stats;  // --stats FILE: the statistics as JSON ("-": standard output)
  // --label FILE=NAME as given, in their order; then each input's label
  // (empty: none), in the inputs' order.
  std::vector<std::string> labels_given;
  std::vector<std::string> labels;
  KinematicOptions kinematics;  // --slope and the options of its analysis
};

// What the command line asks for: a picture, the help or the version.
enum class Action { plot, help, version };

struct CommandLine {
  Action action = Action::plot;
  PlotOptions options;
  bool help = false;     // --help given (it wins over everything else)
  bool version = false;  // --version given
};

// A wrong command line: the message without the program's name, for
// "korvanplot: MESSAGE" and the line that points to --help.
struct UsageError {
  std::string message;
};

// One option: what the parser accepts and the help shows.
struct OptionSpec {
  std::string_view name;      // the long name, without "--"
  char letter;                // the short letter, or 0 for none
  std::string_view argument;  // the argument's name in the help ("FILE"); empty: none
  std::string_view help;      // the help text, lines separated by '\n'
  // Applies the option (value: its argument, empty for none); throws
  // UsageError for a value it refuses.
  void (*apply)(CommandLine& line, std::string_view value);
  // The words the argument can be, for an option that takes one of a few
  // (the shell's completion offers them); empty: any text. An argument named
  // FILE (or ending in FILE) is completed with file names.
  std::span<const std::string_view> values = {};
};

// The table of options, in the order the help lists them.
std::span<const OptionSpec> option_table();

// A table as the command-line layer reads it (cli/command_line.h), row for
// row: for the parser, the help's list and the docs.
std::vector<cli::Option> cli_options(std::span<const OptionSpec> table);

// Parses the arguments (without the program's name). Throws UsageError.
// The default output name is filled in when -o is not given.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The picture's name when -o is not given: the input's name with its
// extension (if any) replaced by the format's (.svg, .pdf, .png).
std::string default_output_name(const std::string& input, OutputFormat format = OutputFormat::svg);
// The format a name's ending asks for (.pdf, .png, .html or .htm, any
// case), else SVG.
OutputFormat format_of_name(std::string_view name);

// The text of --help, its option list written from the table.
std::string help_text();

}  // namespace kvx::plot
