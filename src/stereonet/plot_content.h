// What one picture shows: what was gathered from the input files, and which
// layers are drawn, chosen from the options and the number of planes. The
// legend, the layout and the picture are written from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stereonet/axial_statistics.h"
#include "stereonet/command_line.h"
#include "stereonet/density.h"
#include "stereonet/geometry.h"
#include "stereonet/rose.h"
#include "stereonet/sets.h"
#include "stereonet/uncertainty_run.h"

namespace kvx::stereonet {

// Above these numbers of planes the great circles, then the single poles are
// left out unless asked for.
inline constexpr long long kMaxPlanesDrawn = 2000;
inline constexpr long long kMaxPolesDrawn = 50000;

// One input file: its name as given ("-" for standard input), the title of
// its first line (a results file's), its planes, its skipped (rejected)
// records and its lines.
struct InputFile {
  std::string name;
  std::string title;
  std::int64_t planes = 0;
  std::int64_t skipped = 0;
  std::int64_t lines = 0;
};

// The name a file is shown by in the legend and the title.
std::string shown_file_name(const InputFile& file);

// Above this number of poles drawn they are drawn smaller and hollow, so
// that the contours under them show.
inline constexpr long long kManyPoles = 1000;

// The contours of the density of the poles, in the method's unit (sigma, or
// percent for Schmidt). A ring with no area on the page (narrower than
// kMinRingExtent of the primitive's radius both ways) is dropped, and so is
// a band left without rings: no band is drawn or named in the legend that
// would not show.
struct DensityBands {
  ContourMethod method = ContourMethod::exp_kamb;
  double step = 0.0;               // between the levels when they were stepped; 0 when listed
  double maximum = 0.0;            // the greatest density on the grid
  double uniform = 0.0;            // the expected density of uniform poles, their number given
  std::vector<ContourBand> bands;  // of the levels the density reaches
  std::vector<double> unreached;   // levels asked for above the maximum
};
inline constexpr double kMinRingExtent = 1e-3;  // 0.06 mm on a net of 60 mm

// The bands without their rings of no area, and without the bands left empty.
std::vector<ContourBand> drawn_bands(std::vector<ContourBand> bands);

struct PlotContent {
  Net net = Net::equal_area;
  std::vector<InputFile> files;
  // The statistics of the poles as axes: "all" first, then each file.
  std::vector<Group> groups;
  std::optional<PoleSets> sets;  // with --sets or --set
  RoseCounts rose;
  std::int64_t skipped = 0;  // records skipped in all files
  std::int64_t lines = 0;    // lines in all files

  // The layers drawn.
  bool planes = false;        // the great circles
  bool poles = false;         // the single poles
  bool line_markers = false;  // the markers of the lines
  bool contours = false;      // the density bands (filled in `density`)
  bool grid = false;
  bool girdle = false;
  bool rose_panel = false;
  bool lines_only = false;       // contour lines without filled bands
  bool many_poles = false;       // poles drawn small and hollow
  double width = kDefaultWidth;  // of the page, mm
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
  AxialStatistics weighted_statistics;

  const AxialStatistics& all() const { return groups.front().statistics; }
  std::int64_t count() const { return all().count; }

  // The lines' groups ("all", then each file; kind lines); none without
  // lines.
  std::vector<Group> line_groups;
};

// The levels of the contours: those asked for, else from 2 sigma (the
// interval's first multiple in percent) every interval, the interval asked
// for or chosen from the maximum. Throws UsageError when an interval asked
// for makes more than kMaxLevels levels.
std::vector<double> contour_levels(const PlotOptions& options, double maximum);

// The content of the picture: the layers chosen from the options and the
// number of planes, the density bands computed when they are drawn. groups:
// "all" and the files (RunStatistics::groups()). Throws UsageError
// (contour_levels), std::runtime_error when the poles kept on disk cannot be
// read.
PlotContent plot_content(const PlotOptions& options, std::vector<InputFile> files,
                         std::vector<Group> groups, std::optional<PoleSets> sets,
                         const RoseCounts& rose, const KambDensity& density);

}  // namespace kvx::stereonet
