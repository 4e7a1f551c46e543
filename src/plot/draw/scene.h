// The scene: what one picture shows, built from what the analysis found and
// a few figure settings; which layers are drawn is chosen from those and the
// number of planes. The legend, the page layout and the picture are written
// from it, and nothing of the drawing reads the command line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/contours.h"
#include "orient/density.h"
#include "orient/density_maxima.h"
#include "orient/projection.h"
#include "orient/rose.h"
#include "orient/sets.h"
#include "orient/terzaghi.h"
#include "plot/draw/kinematic_scene.h"
#include "plot/draw/page_geometry.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

// The most sets, by k-means or windows: each its own colour.
inline constexpr int kMaxSets = 9;
// The most contour levels a picture draws.
inline constexpr std::size_t kMaxLevels = 100;

// What the figure is asked to show.
struct FigureSettings {
  orient::Net net = orient::Net::equal_area;
  bool grid = false;
  bool planes = false;  // great circles whatever their number
  bool poles = false;   // poles whatever their number
  bool contours = false;
  bool girdle = false;
  bool rose = false;
  double width = kDefaultWidth;  // the picture's width, mm
  // Contours: the method, the levels asked for (empty: chosen from the
  // maximum) or the interval between them (0: chosen), lines without fills.
  orient::ContourMethod method = orient::ContourMethod::exp_kamb;
  std::vector<double> levels;
  double interval = 0.0;
  bool lines_only = false;
  // The density in multiples of the uniform density (--density-unit mud),
  // else in the method's own unit (sigma; percent for Schmidt).
  bool mud = false;
  bool picture = true;  // false: no picture, only the figures computed
  std::string title;    // above the net and the document's title; empty: none shown
  LegendPlace legend = LegendPlace::automatic;
  bool no_planes = false;  // no great circles whatever their number
  Notation notation = Notation::rhr;
  bool upper = false;        // the upper hemisphere, seen from above
  bool interactive = false;  // each mark carries what a pointer at it shows (HTML)
};

// Above these numbers of planes the great circles, then the single poles are
// left out unless asked for.
inline constexpr long long kMaxPlanesDrawn = 2000;
inline constexpr long long kMaxPolesDrawn = 50000;

// One input file: its name as given ("-" for standard input), the title of
// its first line (a results file's), its planes, its skipped (rejected)
// records and its lines.
struct InputFile {
  std::string name;
  std::string label;  // --label: the name the legend shows instead
  std::string title;
  std::int64_t planes = 0;
  std::int64_t skipped = 0;
  std::int64_t lines = 0;
  bool table = false;  // a table (its records are rows), else a results file
};

// The name a file is shown by in the legend and the title: its label, else
// its name.
std::string shown_file_name(const InputFile& file);

// A group of the records of the run by the value of a column of its tables
// (--group-by): its name (the value as first met), its planes and lines.
struct RecordGroup {
  std::string name;
  std::int64_t planes = 0;
  std::int64_t lines = 0;
};

// The most groups --group-by makes: the looks a picture tells apart at a
// glance (seven colours by six markers, file_style.h).
inline constexpr std::size_t kMaxGroups = 42;

// Above this number of poles drawn they are drawn smaller, without an
// outline and faint, so that the contours under them show.
inline constexpr long long kManyPoles = 1000;

// The contours of the density of the poles, in the method's unit (sigma, or
// percent for Schmidt). A ring with no area on the page (narrower than
// kMinRingExtent of the primitive's radius both ways) is dropped, and so is
// a band left without rings: no band is drawn or named in the legend that
// would not show.
struct DensityBands {
  orient::ContourMethod method = orient::ContourMethod::exp_kamb;
  double step = 0.0;     // between the levels when they were stepped; 0 when listed
  double maximum = 0.0;  // the greatest density on the grid
  double uniform = 0.0;  // the expected density of uniform poles, their number given
  std::vector<orient::ContourBand> bands;  // of the levels the density reaches
  std::vector<double> unreached;           // levels asked for above the maximum
  bool mud = false;  // in multiples of the uniform density, not the method's unit
  // Every local maximum at or above the lowest level.
  std::vector<orient::DensityMaximum> maxima;
};
inline constexpr double kMinRingExtent = 1e-3;  // 0.06 mm on a net of 60 mm

// The bands without their rings of no area, and without the bands left empty.
std::vector<orient::ContourBand> drawn_bands(std::vector<orient::ContourBand> bands);

// What the legend tells of the regions of the planes (--uncertainty).
struct UncertaintyCounts {
  std::int64_t linear = 0;
  std::int64_t simulated = 0;
  std::int64_t too_wide = 0;  // wider than kWidestRegion
  std::int64_t none = 0;      // converted records without a region
  std::int64_t hollow = 0;    // wider than --max-cone (too_wide included)
  // Of the hollow ones, by reason (WideReason, none unused).
  std::array<std::int64_t, 7> reasons{};
};

struct Scene {
  orient::Net net = orient::Net::equal_area;
  std::vector<InputFile> files;
  // The statistics of the poles as axes: "all" first, then each file, then
  // each record group.
  std::vector<orient::Group> groups;
  // --group-by: the column ("set", "type", "domain"; empty: none) and its
  // groups, each drawn in a look of its own in place of the files' looks.
  std::string grouped_by;
  std::vector<RecordGroup> record_groups;
  std::optional<orient::PoleSets> sets;  // with --sets or --set
  orient::RoseCounts rose;
  std::int64_t skipped = 0;  // records skipped in all files
  std::int64_t lines = 0;    // lines in all files

  // The layers drawn.
  bool planes = false;        // the great circles
  bool no_planes = false;     // the great circles left out as asked (--no-planes)
  bool poles = false;         // the single poles
  bool line_markers = false;  // the markers of the lines
  bool contours = false;      // the density bands (filled in `density`)
  bool grid = false;
  bool girdle = false;
  bool rose_panel = false;
  bool lines_only = false;  // contour lines without filled bands
  bool many_poles = false;  // poles drawn small and faint, without an outline
  // For the renderer (PDF, PNG): the many poles of one look drawn as paths
  // of many (marks.h: MarkerPaths), not an element each.
  bool merged_markers = false;
  double width = kDefaultWidth;  // of the page, mm
  std::string title;             // shown above the net when not empty
  LegendPlace legend = LegendPlace::automatic;
  Notation notation = Notation::rhr;
  bool upper = false;
  bool interactive = false;
  DensityBands density;

  // The uncertainty of the planes (--uncertainty, --table, --weighted): the
  // errors assumed, the counts of the regions, whether they are drawn, and
  // the statistics of the poles weighted by pole_weight.
  bool regions = false;        // computed
  bool regions_drawn = false;  // --uncertainty, and the poles drawn
  double dip_error = 0.0;
  double azimuth_error = 0.0;
  double max_cone = 0.0;
  UncertaintyCounts uncertainty;
  bool weighted = false;
  orient::AxialStatistics weighted_statistics;
  // --weighted: the spread between planes (the random-effects tau, degrees)
  // added to each plane's reading variance.
  double tau = 0.0;
  // Terzaghi's weighting, when asked for: every figure is weighted.
  std::optional<orient::TerzaghiLine> terzaghi;

  const orient::AxialStatistics& all() const { return groups.front().statistics; }
  std::int64_t count() const { return all().count; }

  // The look (file_style.h, from 0) a record is drawn in: its group's with
  // --group-by, else its file's; the number of looks; the class of the SVG
  // group of a look's records, "file-K" or "group-K" (K from 1).
  bool by_group() const { return !grouped_by.empty(); }
  std::size_t look(std::int32_t file, std::int32_t group) const {
    return static_cast<std::size_t>(by_group() ? group : file);
  }
  std::size_t looks() const { return by_group() ? record_groups.size() : files.size(); }
  std::string look_class(std::size_t look) const;

  // The lines' groups ("all", then each file; kind lines); none without
  // lines.
  std::vector<orient::Group> line_groups;

  // The kinematic analysis of slope faces (--slope).
  KinematicScene kinematics;
};

// An interval asked for that makes more than kMaxLevels levels up to the
// density's maximum (in the method's unit).
struct TooManyLevels {
  double step = 0.0;
  double maximum = 0.0;
  bool sigmas = true;  // the unit: sigma, else percent
};

// The levels of the contours: those asked for, else from 2 sigma (the
// interval's first multiple in percent) every interval, the interval asked
// for or chosen from the maximum. Throws TooManyLevels.
std::vector<double> contour_levels(const FigureSettings& figure, double maximum);

// The scene: the layers chosen from the settings and the number of planes,
// the density bands computed when they are drawn. groups: "all" and the
// files (RunStatistics::groups()). Throws TooManyLevels (contour_levels),
// std::runtime_error when the poles kept on disk cannot be read.
Scene build_scene(const FigureSettings& figure, std::vector<InputFile> files,
                  std::vector<orient::Group> groups, std::optional<orient::PoleSets> sets,
                  const orient::RoseCounts& rose, const orient::PoleDensity& density);

}  // namespace kvx::plot
