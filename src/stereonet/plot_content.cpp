#include "stereonet/plot_content.h"

#include <utility>

namespace kvx::stereonet {

namespace {

// The density grid: cells across the primitive's diameter, and the most
// bands drawn.
constexpr int kDensityCells = 200;
constexpr int kMaxBands = 10;

}  // namespace

std::string shown_file_name(const InputFile& file) {
  return file.name == "-" ? "standard input" : file.name;
}

PlotContent plot_content(const PlotOptions& options, std::vector<InputFile> files,
                         const Summary& summary, const RoseCounts& rose,
                         const KambDensity& density) {
  PlotContent c;
  c.net = options.net;
  c.files = std::move(files);
  c.summary = summary;
  c.rose = rose;
  for (const InputFile& f : c.files) c.skipped += f.skipped;
  const std::int64_t n = summary.count;
  c.planes = options.planes || n <= kMaxPlanesDrawn;
  c.poles = options.poles || n <= kMaxPolesDrawn;
  c.contours = n > 0 && (options.contours || !c.poles);
  c.grid = options.grid;
  c.girdle = options.girdle;
  c.rose_panel = options.rose;
  if (c.contours) {
    const DensityGrid grid = density.grid(options.net, kDensityCells);
    c.density.maximum = grid.maximum;
    c.density.step = contour_step(grid.maximum, kMaxBands);
    c.density.bands =
        contour_bands(grid, stepped_levels(c.density.step, c.density.step, grid.maximum));
  }
  return c;
}

}  // namespace kvx::stereonet
