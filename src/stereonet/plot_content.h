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

// The contour bands of the density of the poles, in sigma units. A ring
// with no area on the page (narrower than kMinRingExtent of the primitive's
// radius both ways) is dropped, and so is a band left without rings: no
// band is drawn or named in the legend that would not show.
struct DensityBands {
  double step = 0.0;     // the levels are its multiples
  double maximum = 0.0;  // the greatest density on the grid
  double uniform = 0.0;  // the expected density of uniform poles, their number given
  std::vector<ContourBand> bands;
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

// The content of the picture: the layers chosen from the options and the
// number of planes, the density bands computed when they are drawn. groups:
// "all" and the files (RunStatistics::groups()).
PlotContent plot_content(const PlotOptions& options, std::vector<InputFile> files,
                         std::vector<Group> groups, std::optional<PoleSets> sets,
                         const RoseCounts& rose, const KambDensity& density);

}  // namespace kvx::stereonet
