// korvanplot's command line: one table of options drives the parser (the C
// library's getopt_long, so the GNU forms: unambiguous beginnings of long
// names, --name=value, -oFILE, --, options after the operands) and writes
// the help's list of options, so the two cannot drift apart.
//
// Adding an option is adding a row to the table in command_line.cpp: its
// long name, short letter (or none), argument name (or none), help lines
// and the function that applies it to the options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orient/sets.h"
#include "plot/cli/kinematic_options.h"
#include "plot/draw/scene.h"
#include "plot/input/table_columns.h"

namespace kvx::plot {

// PNG resolution (dots per inch).
inline constexpr int kDefaultDpi = 300;
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 1200;

enum class OutputFormat { svg, pdf, png };

struct PlotOptions {
  std::vector<std::string> inputs;
  std::string output;     // empty until given: then the first input's name with the format's
                          // ending (none with --no-picture)
  FigureSettings figure;  // what the picture shows
  ColumnPicks columns;    // --columns: the columns of tables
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
  bool weighted = false;
  bool regions() const { return uncertainty || !table.empty() || weighted; }
  int sets = 0;                            // --sets N: that many sets by k-means (0: none)
  std::vector<orient::SetWindow> windows;  // --set NAME=TREND/PLUNGE/RADIUS, in their order
  std::string stats;            // --stats FILE: the statistics as JSON ("-": standard output)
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

// Parses the arguments (without the program's name). Throws UsageError.
// The default output name is filled in when -o is not given.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The picture's name when -o is not given: the input's name with its
// extension (if any) replaced by the format's (.svg, .pdf, .png).
std::string default_output_name(const std::string& input, OutputFormat format = OutputFormat::svg);
// The format a name's ending asks for (.pdf, .png, any case), else SVG.
OutputFormat format_of_name(std::string_view name);

// The text of --help, its option list written from the table.
std::string help_text();

}  // namespace kvx::plot
