// What one picture shows: what was gathered from the input files, and which
// layers are drawn, chosen from the options and the number of planes. The
// legend, the layout and the picture are written from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stereonet/axial_statistics.h"
#include "stereonet/command_line.h"
#include "stereonet/density.h"
#include "stereonet/geometry.h"
#include "stereonet/rose.h"
#include "stereonet/statistics.h"
#include "stereonet/uncertainty_run.h"

namespace kvx::stereonet {

// Above these numbers of planes the great circles, then the single poles are
// left out unless asked for.
inline constexpr long long kMaxPlanesDrawn = 2000;
inline constexpr long long kMaxPolesDrawn = 50000;

// One input file: its name as given ("-" for standard input), the title of
// its first line, its planes and its skipped (rejected) records.
struct InputFile {
  std::string name;
  std::string title;
  std::int64_t planes = 0;
  std::int64_t skipped = 0;
};

// The name a file is shown by in the legend and the title.
std::string shown_file_name(const InputFile& file);

// The contour bands of the density of the poles, in sigma units.
struct DensityBands {
  double step = 0.0;     // the levels are its multiples
  double maximum = 0.0;  // the greatest density on the grid
  std::vector<ContourBand> bands;
};

struct PlotContent {
  Net net = Net::equal_area;
  std::vector<InputFile> files;
  Summary summary;  // of every plane drawn
  RoseCounts rose;
  std::int64_t skipped = 0;  // records skipped in all files

  // The layers drawn.
  bool planes = false;    // the great circles
  bool poles = false;     // the single poles
  bool contours = false;  // the density bands (filled in `density`)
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
};

// The content of the picture: the layers chosen from the options and the
// number of planes, the density bands computed when they are drawn.
PlotContent plot_content(const PlotOptions& options, std::vector<InputFile> files,
                         const Summary& summary, const RoseCounts& rose,
                         const KambDensity& density);

}  // namespace kvx::stereonet
