#include "stereonet/plot_content.h"

#include <algorithm>
#include <utility>

namespace kvx::stereonet {

namespace {

// The density grid: cells across the primitive's diameter, and the most
// bands drawn.
constexpr int kDensityCells = 200;
constexpr int kMaxBands = 10;

bool has_area(const std::vector<Point>& ring) {
  if (ring.size() < 3) return false;
  double x0 = ring[0].x, x1 = ring[0].x, y0 = ring[0].y, y1 = ring[0].y;
  for (const Point& p : ring) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 - x0 >= kMinRingExtent || y1 - y0 >= kMinRingExtent;
}

}  // namespace

std::string shown_file_name(const InputFile& file) {
  return file.name == "-" ? "standard input" : file.name;
}

std::vector<ContourBand> drawn_bands(std::vector<ContourBand> bands) {
  for (ContourBand& band : bands)
    std::erase_if(band.rings, [](const auto& r) { return !has_area(r); });
  std::erase_if(bands, [](const ContourBand& band) { return band.rings.empty(); });
  return bands;
}

PlotContent plot_content(const PlotOptions& options, std::vector<InputFile> files,
                         std::vector<Group> groups, std::optional<PoleSets> sets,
                         const RoseCounts& rose, const KambDensity& density) {
  PlotContent c;
  c.net = options.net;
  c.files = std::move(files);
  c.groups = std::move(groups);
  c.sets = std::move(sets);
  c.rose = rose;
  for (const InputFile& f : c.files) {
    c.skipped += f.skipped;
    c.lines += f.lines;
  }
  const std::int64_t n = c.count();
  c.planes = options.planes || n <= kMaxPlanesDrawn;
  c.poles = options.poles || n <= kMaxPolesDrawn;
  c.line_markers = c.lines > 0 && (options.poles || c.lines <= kMaxPolesDrawn);
  // Without a picture the density is only worked out when asked for.
  c.contours = n > 0 && (options.contours || (!c.poles && options.picture));
  c.grid = options.grid;
  c.girdle = options.girdle;
  c.rose_panel = options.rose;
  if (c.contours) {
    const DensityGrid grid = density.grid(options.net, kDensityCells);
    c.density.maximum = grid.maximum;
    c.density.step = contour_step(grid.maximum, kMaxBands);
    c.density.uniform = uniform_kamb_sigmas(static_cast<double>(density.count()));
    c.density.bands = drawn_bands(contour_bands(grid, c.density.step));
  }
  return c;
}

}  // namespace kvx::stereonet
