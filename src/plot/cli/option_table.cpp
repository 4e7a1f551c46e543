// korvanplot's options: one table, from which the command line is read
// (getopt_long), --help and the manual page's list are written, and the
// completion offers. The readers of the options' values are in
// option_values.h.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "plot/cli/command_line.h"
#include "plot/cli/option_values.h"
#include "plot/text/wording.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// --sets N: a whole number from 1 to kMaxSets, or auto.
void apply_sets(CommandLine& line, std::string_view value) {
  // auto is kept as a count of 0 with sets_auto set, and a plain number clears that flag again
  // below, so a repeated --sets leaves no mix of the two forms behind.
  if (value == "auto") {
    line.options.sets = 0;
    line.options.sets_auto = true;
    return;
  }
  int n = 0;
  const char* end = value.data() + value.size();
  // from_chars takes no leading blank or plus sign and stops at the first character that is not a
  // digit: "3x" stops at x and "2.5" at the point, and both are refused because ptr falls short of
  // the end. A number too large for an int sets ec.
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  if (ec != std::errc() || ptr != end || n < 1 || n > kMaxSets) {
    throw UsageError{"--sets takes a number of sets from 1 to " + std::to_string(kMaxSets) +
                     ", or auto: " + shown_name(std::string(value))};
  }
  line.options.sets = n;
  line.options.sets_auto = false;
}

// The word is translated by set_method_of_option, not by its place in kSetMethods, so the order of
// that list has no bearing here. A new method needs its word in the list and in this message as
// well.
void apply_set_method(CommandLine& line, std::string_view value) {
  const std::optional<orient::PoleSets::Method> method = set_method_of_option(value);
  if (!method) {
    throw UsageError{"--set-method '" + shown_name(value) + "': not mixture or kmeans"};
  }
  line.options.set_method = *method;
}

// These words only feed the --set-method row of the table; the value is not checked against them,
// unlike the lists below that go through word_of.
constexpr std::string_view kSetMethods[] = {"mixture", "kmeans"};

// --set NAME=TREND/PLUNGE/RADIUS, each name once.
void apply_set(CommandLine& line, std::string_view value) {
  // The reason parse_set_window gives contains the user's text as typed, so the whole message goes
  // through shown_name before it is thrown.
  std::string error;
  std::optional<orient::SetWindow> window = parse_set_window(value, error);
  if (!window) throw UsageError{shown_name(error)};
  std::vector<orient::SetWindow>& windows = line.options.windows;
  // Names are compared letter by letter, so J1 and j1 are two sets. This check comes before the
  // count, so a repeated name is reported as such even when the list is already full.
  if (std::any_of(windows.begin(), windows.end(),
                  [&](const orient::SetWindow& w) { return w.name == window->name; })) {
    throw UsageError{"a set is named twice: " + shown_name(window->name)};
  }
  // Tested before the push, so the list never grows past kMaxSets through this option.
  if (windows.size() == static_cast<std::size_t>(kMaxSets)) {
    throw UsageError{"at most " + std::to_string(kMaxSets) + " sets (--set)"};
  }
  windows.push_back(std::move(*window));
}

// The words of the options that take one of a few: the completion offers
// them, and a value not among them is refused with their list.
constexpr std::string_view kMethods[] = {"exp-kamb", "kamb", "schmidt"};
// A word's place in this list is its index into the array of enum values in the option's own row,
// so both must be changed together; pdf is at 1 here and OutputFormat::pdf at 1 there. The same
// holds for the group columns, the legend places and the notations.
constexpr std::string_view kFormats[] = {"svg", "pdf", "png", "html"};
// right must stay first: the row of --strike-rule tests the index against 0 and takes the other
// word as left.
constexpr std::string_view kStrikeRules[] = {"right", "left"};
constexpr std::string_view kGroupColumns[] = {"set", "type", "domain"};
constexpr std::string_view kLegendPlaces[] = {"beside", "below", "none"};
constexpr std::string_view kNotations[] = {"rhr", "dipdir"};
// mud must stay second: the row of --density-unit tests the index against 1.
constexpr std::string_view kDensityUnits[] = {"sigma", "mud"};

// Both sampling options end here, so a second one is refused whichever of the two it is, even the
// same option repeated. The least angle known so far is copied into the line; one that comes later
// is put in by the row of --terzaghi-min-angle, so the options may stand in either order.
void set_terzaghi(CommandLine& line, const orient::Vec3& sampling) {
  if (line.options.terzaghi) throw UsageError{"--terzaghi and --terzaghi-face: one sampling line"};
  line.options.terzaghi = orient::TerzaghiLine{sampling, line.options.terzaghi_min_angle};
}

// An option of the kinematic analysis, which needs --slope.
void note_kinematic(CommandLine& line, const char* option) {
  // Keeps the first name and ignores the later ones: after --friction 35 --kinematics wedge it
  // holds --friction. Each row calls this after its value has been accepted, so a refused value is
  // not noted.
  if (line.options.kinematics.first_given.empty()) line.options.kinematics.first_given = option;
}

// A row holds the long name, the short letter or 0, the name of the value (empty for a flag), the
// help text with its line breaks set by hand, the handler and, where the value is one of a few
// words, those words. A handler refuses a value by throwing UsageError, and a flag's handler
// ignores the value it is passed. The handlers capture nothing, so all they change is the
// CommandLine, and the table can be a constant.
constexpr OptionSpec kOptions[] = {
    {"output", 'o', "FILE",
     "write the picture to FILE (default: the first input's\n"
     "name with .svg; - writes to standard output); a name\n"
     "ending .pdf or .png writes PDF or PNG, .html a page\n"
     "whose marks tell what they are when pointed at",
     [](CommandLine& line, std::string_view value) {
       // Only an empty name is refused here; - is stored like any other name.
       if (value.empty()) throw UsageError{"the output name is empty"};
       line.options.output = value;
     }},
    {"columns", 0, "ROLE=COLUMN,...",
     "the columns of a table whose header names them\n"
     "otherwise: ROLE is dipdir, strike, dip, trend, plunge,\n"
     "pole_trend, pole_plunge, rake, type, set, domain or\n"
     "azimuth (a dip direction beside a dip, a trend beside a\n"
     "plunge), or two joined by a slash for a column of both\n"
     "(dip/dipdir: 73/053); COLUMN a header name or a number\n"
     "from 1 (--columns dipdir=DDR,dip=DIP; --columns\n"
     "strike=3,dip=4)",
     [](CommandLine& line, std::string_view value) {
       // The picks are written straight into options.columns, and the text returned is the reason
       // for a refusal, empty when the value was read whole.
       const std::string fault = parse_column_picks(value, line.options.columns);
       if (!fault.empty()) throw UsageError{"--columns: " + fault};
     }},
    {"strike-rule", 0, "RULE",
     "how the strikes of tables are written: right (the dip\n"
     "to the right of the strike, the default) or left; a\n"
     "dip with its side (73NE) needs neither",
     [](CommandLine& line, std::string_view value) {
       // word_of throws for a word outside the list, so the index is 0 or 1 here and what is not
       // right can only be left.
       line.options.strike_rule =
           word_of("strike-rule", value, kStrikeRules) == 0 ? StrikeRule::right : StrikeRule::left;
     },
     kStrikeRules},
    {"group-by", 0, "COLUMN",
     "set, type or domain: draw the records of tables by the\n"
     "values of that column, each group in its own colour and\n"
     "marker, with its own statistics",
     [](CommandLine& line, std::string_view value) {
       // In the order of kGroupColumns, since the index from word_of picks the value: "type" gives
       // 1 and so GroupColumn::type.
       static constexpr GroupColumn kColumns[] = {GroupColumn::set, GroupColumn::type,
                                                  GroupColumn::domain};
       line.options.group_by = kColumns[word_of("group-by", value, kGroupColumns)];
     },
     kGroupColumns},
    {"strict", 0, "",
     "refuse the run (status 2, nothing written) when any\n"
     "record is skipped",
     [](CommandLine& line, std::string_view) { line.options.strict = true; }},
    {"equal-area", 0, "", "equal-area (Schmidt) net (the default)",
     [](CommandLine& line, std::string_view) {
       // --equal-area and --equal-angle write the same field, so the one handled last decides.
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
    {"no-planes", 0, "", "draw no great circles: the poles and the statistics only",
     [](CommandLine& line, std::string_view) { line.options.figure.no_planes = true; }},
    {"poles", 0, "",
     "draw the poles even above 50,000 planes (each pole\n"
     "adds 75 bytes to an SVG; a PDF or PNG takes about 6 s\n"
     "and 160 MB a million poles), and the lines even above\n"
     "50,000 lines",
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
       // word_of runs first and refuses an unknown word with the list of the valid ones, so
       // method_of_option is only asked about words that stand in kMethods.
       const std::optional<orient::ContourMethod> method =
           method_of_option(kMethods[word_of("contour-method", value, kMethods)]);
       // Reached only if kMethods has a word that method_of_option does not know, which can happen
       // when a method is added to one and not to the other.
       if (!method) throw UsageError{"--contour-method: " + shown_name(value)};
       line.options.figure.method = *method;
       // Each option that shapes the contours also turns them on, so --contours need not be given
       // beside it. A new contour option has to set this too, or it would have no effect by
       // itself.
       line.options.figure.contours = true;
     },
     kMethods},
    {"levels", 0, "LIST", "contour at these levels, e.g. 2,4,6 (the method's unit)",
     [](CommandLine& line, std::string_view value) {
       // The levels come back sorted and without repeats, so 6,2,2 is stored as 2 and 6.
       line.options.figure.levels = read_levels(value);
       line.options.figure.contours = true;
     }},
    {"interval", 0, "STEP",
     "contour every STEP from 2 sigma (from STEP percent with\n"
     "schmidt); by default STEP follows the maximum",
     [](CommandLine& line, std::string_view value) {
       // number_in includes its bounds, so "above 0" needs a small positive lower bound: 0 is
       // refused, and so is 1e-7.
       line.options.figure.interval =
           number_in("interval", value, 1e-6, 1e9, "an interval above 0");
       line.options.figure.contours = true;
     }},
    {"density-unit", 0, "UNIT",
     "sigma (the method's own unit; percent for schmidt; the\n"
     "default) or mud (multiples of the uniform density)",
     [](CommandLine& line, std::string_view value) {
       line.options.figure.mud = word_of("density-unit", value, kDensityUnits) == 1;
       line.options.figure.contours = true;
     },
     kDensityUnits},
    {"contour-lines-only", 0, "", "draw the contour lines without filled bands",
     [](CommandLine& line, std::string_view) {
       // Lines alone are still contours, so both flags are set; lines_only without contours would
       // leave the contours to be turned on by something else.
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
       // This settles the range and the form of the number; a fraction within the range still
       // passes and is left to the next test.
       const double bin = number_in("rose-bin", value, 1.0, 90.0,
                                    "a whole number of degrees from 1 to 90 that divides 180");
       // Two tests, because neither covers the other: 7.5 divides 180 into 24 bins but is not
       // whole, and 7 is whole but leaves 5 over. 45 passes both and gives 4 bins.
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
       // The bound is stored and the rose turned on below, as with --rose-bin, so either option is
       // enough to get the diagram.
       line.options.rose_min_dip =
           number_in("rose-min-dip", value, 0.0, 90.0, "a dip from 0 to 90");
       line.options.figure.rose = true;
     }},
    {"width", 0, "MM",
     "the picture's width in millimetres, 60 to 500 (default\n"
     "174, a journal's page; 85 a column); text is 8 pt",
     [](CommandLine& line, std::string_view value) {
       // The message and the help spell the bounds out as 60 and 500, so a change of kMinWidth or
       // kMaxWidth has to be carried into both texts.
       line.options.figure.width =
           number_in("width", value, kMinWidth, kMaxWidth, "a width from 60 to 500 (millimetres)");
     }},
    {"title", 0, "TEXT", "the figure's title, above the net",
     [](CommandLine& line, std::string_view value) {
       // Finds no character in an empty title and none in one made of spaces and tabs, so both are
       // refused. A title with other text keeps its outer blanks.
       if (value.find_first_not_of(" \t") == std::string_view::npos) {
         throw UsageError{"the title is empty"};
       }
       line.options.figure.title = value;
     }},
    {"legend", 0, "PLACE",
     "beside (the net), below (it) or none; by default\n"
     "beside from a width of 150 mm, else below",
     [](CommandLine& line, std::string_view value) {
       // In the order of kLegendPlaces: "none" has index 2 and gives LegendPlace::none.
       static constexpr LegendPlace kOrder[] = {LegendPlace::beside, LegendPlace::below,
                                                LegendPlace::none};
       line.options.figure.legend = kOrder[word_of("legend", value, kLegendPlaces)];
     },
     kLegendPlaces},
    {"label", 0, "FILE=NAME", "show the input FILE by NAME in the legend (repeatable)",
     [](CommandLine& line, std::string_view value) {
       // Kept as typed and in the order given. FILE=NAME is not split at this point, so a value
       // without an equals sign is not refused by this handler.
       line.options.labels_given.emplace_back(value);
     }},
    {"notation", 0, "FORM",
     "planes as rhr (strike/dip by the right-hand rule; the\n"
     "default) or dipdir (dip direction/dip), in the legend\n"
     "and the statistics; lines as trend/plunge",
     [](CommandLine& line, std::string_view value) {
       // In the order of kNotations: the word dipdir has index 1 and gives
       // Notation::dip_direction.
       static constexpr Notation kOrder[] = {Notation::rhr, Notation::dip_direction};
       line.options.figure.notation = kOrder[word_of("notation", value, kNotations)];
     },
     kNotations},
    {"upper", 0, "", "draw the upper hemisphere (seen from above)",
     [](CommandLine& line, std::string_view) { line.options.figure.upper = true; }},
    {"format", 0, "FORMAT",
     "svg, pdf, png or html (default: by the output's\n"
     "ending, else svg)",
     [](CommandLine& line, std::string_view value) {
       // In the order of kFormats; a new format needs its word there and its value here at the
       // same place.
       static constexpr OutputFormat kOrder[] = {OutputFormat::svg, OutputFormat::pdf,
                                                 OutputFormat::png, OutputFormat::html};
       line.options.format = kOrder[word_of("format", value, kFormats)];
       // Tells an explicit --format svg from no --format at all, in which case the output's ending
       // is to decide.
       line.options.format_given = true;
     },
     kFormats},
    {"dpi", 0, "N",
     "the PNG's resolution in dots per inch, 72 to 1200\n"
     "(default 300); a PNG has at most 200 megapixels",
     [](CommandLine& line, std::string_view value) {
       const double dpi = number_in("dpi", value, kMinDpi, kMaxDpi,
                                    "a whole number of dots per inch from 72 to 1200");
       // number_in lets fractions through, so 150.5 is stopped here. What counts is the number and
       // not its spelling: 3e2 is read as 300 and accepted.
       if (dpi != std::floor(dpi)) {
         throw UsageError{"--dpi '" + shown_name(value) +
                          "': not a whole number of dots per inch from 72 to 1200"};
       }
       // The number is whole and within the bounds by now, so the cast loses nothing.
       line.options.dpi = static_cast<int>(dpi);
     }},
    {"uncertainty", 0, "",
     "draw each plane's 95% confidence region round its pole,\n"
     "from the errors of its field readings",
     [](CommandLine& line, std::string_view) { line.options.uncertainty = true; }},
    {"dip-error", 0, "DEG", "standard error of each apparent dip (default 1)",
     [](CommandLine& line, std::string_view value) {
       // The last argument is the largest angle allowed: 30 is accepted, 30.5 refused. 0 is
       // accepted too, which states a reading without error.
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
       // A semi-major axis may be anything up to 90 degrees, so the limit is wider than the 30
       // allowed for the two standard errors.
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
    {"terzaghi", 0, "TREND/PLUNGE",
     "weight each pole for the bias of a scanline or borehole\n"
     "of that trend and plunge (Terzaghi 1965): 1 / cos of its\n"
     "angle to the line, in the density and every statistic",
     [](CommandLine& line, std::string_view value) {
       // angle_pair has already held the trend to 0 to 360 and the plunge to 0 to 90, so the
       // direction is built from checked angles.
       const auto [trend, plunge] = angle_pair("terzaghi", value, "TREND/PLUNGE such as 120/10");
       set_terzaghi(line, orient::line_direction(trend, plunge));
     }},
    {"terzaghi-face", 0, "DIPDIR/DIP",
     "as --terzaghi for planes mapped on a wall or face of\n"
     "that dip direction and dip (its normal is the line)",
     [](CommandLine& line, std::string_view value) {
       const auto [dipdir, dip] = angle_pair("terzaghi-face", value, "DIPDIR/DIP such as 200/70");
       // pole_of_plane is given the strike by the right-hand rule, which is the dip direction less
       // 90: a face 200/70 has strike 110. For dip directions below 90 the strike is negative, 30
       // giving -60, and is passed on unwrapped.
       set_terzaghi(line, orient::pole_of_plane(dipdir - 90.0, dip));
     }},
    {"terzaghi-min-angle", 0, "DEG",
     "the least angle between a plane and the sampling line\n"
     "(default 15, so no weight above 3.86)",
     [](CommandLine& line, std::string_view value) {
       // The lower bound of 1 keeps the weight finite. The weight is at most 1 / sin of this
       // angle, 3.86 at 15 degrees and about 57 at 1, and would have no limit at 0.
       line.options.terzaghi_min_angle =
           number_in("terzaghi-min-angle", value, 1.0, 90.0, "an angle from 1 to 90 degrees");
       // A sampling line given earlier took its copy of the least angle when it was made, so it is
       // updated here; a line given later copies the new value itself.
       if (line.options.terzaghi)
         line.options.terzaghi->min_angle = line.options.terzaghi_min_angle;
     }},
    {"bootstrap", 0, "N",
     "give every group's 95% regions by a bootstrap of N\n"
     "resamples (100 to 100000; by default only below 25 poles,\n"
     "or 50 for a girdle's axis, with 1000)",
     [](CommandLine& line, std::string_view value) {
       const double n = number_in("bootstrap", value, 100.0, 100000.0,
                                  "a whole number of resamples from 100 to 100000");
       // Stops fractions such as 1000.5, which number_in accepts; after this the cast to int is
       // exact.
       if (n != std::floor(n)) {
         throw UsageError{"--bootstrap '" + shown_name(value) +
                          "': not a whole number of resamples from 100 to 100000"};
       }
       line.options.cones.bootstrap = static_cast<int>(n);
     }},
    {"sets", 0, "N",
     "sort the poles into N sets (1 to 9), or auto: the\n"
     "number from 1 to 9 of least BIC; each set in its colour\n"
     "and marker, with its mean plane, its mean pole and the\n"
     "95% cone about it",
     apply_sets},
    {"set-method", 0, "METHOD",
     "how --sets finds them: mixture (of Watson distributions\n"
     "and a uniform scatter, fitted by EM; the default) or\n"
     "kmeans (axial k-means, for comparison)",
     apply_set_method, kSetMethods},
    {"set-probability", 0, "P",
     "a pole is in its likeliest set of the mixture when\n"
     "that probability is at least P (0 to 1, default 0.5),\n"
     "else unassigned",
     [](CommandLine& line, std::string_view value) {
       line.options.set_probability =
           number_in("set-probability", value, 0.0, 1.0, "a probability from 0 to 1");
       // Records that the option was given, since a P of 0.5 could not otherwise be told from the
       // default.
       line.options.set_probability_given = true;
     }},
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
       const auto [dipdir, dip] =
           angle_pair("slope", value, "the face's DIPDIR/DIP in degrees such as 075/70");
       // A dip direction of 360 is stored as 0, so north has one form: 360/70 and 0/70 give the
       // same face. Other angles are kept as read. Each --slope adds a face at the end, and a
       // repeated face is not dropped.
       line.options.kinematics.slopes.push_back({dipdir == 360.0 ? 0.0 : dipdir, dip});
     }},
    {"friction", 0, "DEG", "the friction angle of the kinematic tests (default 30)",
     [](CommandLine& line, std::string_view value) {
       // 90 is the largest value accepted, and 0 is accepted as well. angle_value throws before
       // anything is stored, so a refused angle leaves the default in place.
       line.options.kinematics.friction = angle_value("friction", value, 90.0);
       note_kinematic(line, "--friction");
     }},
    {"lateral-limits", 0, "DEG",
     "the lateral limits about the face's dip direction\n"
     "(default 20)",
     [](CommandLine& line, std::string_view value) {
       line.options.kinematics.lateral = angle_value("lateral-limits", value, 90.0);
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
       // read_modes fills the array of modes in place and leaves its message in error, which
       // already is in the command line's wording and is thrown unchanged.
       if (!read_modes(value, line.options.kinematics.modes, error)) throw UsageError{error};
       // Set only once the list has been accepted, so it stays false while the array may hold a
       // partly read list.
       line.options.kinematics.modes_given = true;
       note_kinematic(line, "--kinematics");
     },
     kModeWords},
    {"kinematic-table", 0, "FILE",
     "write each plane's verdicts as CSV to FILE (- for\n"
     "standard output)",
     [](CommandLine& line, std::string_view value) {
       // The field starts out empty, so an empty name would look the same as the option not being
       // given.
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
    {"memberships", 0, "FILE",
     "write each plane's set (of a mixture, with its\n"
     "probability) as CSV to FILE (- for standard output)",
     [](CommandLine& line, std::string_view value) {
       // As with the other output files, an empty name is an error while - is let through as a
       // name.
       if (value.empty()) throw UsageError{"the memberships file's name is empty"};
       line.options.memberships = value;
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

// The span points into a constant with static storage, so it stays valid for the whole run and
// callers may keep it. The rows are handed out in the order they are written above.
std::span<const OptionSpec> option_table() { return kOptions; }

}  // namespace kvx::plot
