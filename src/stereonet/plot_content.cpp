/*
 * Settles what one picture shows. plot_content() takes over the gathered files, groups and sets,
 * totals the files' counts and switches layers on by the options and the number of planes. When
 * contours are wanted it evaluates the density on a grid, gets the levels from contour_levels(),
 * and splits the resulting bands into those the maximum reaches, which drawn_bands() then thins,
 * and those it does not.
 */
#include "stereonet/plot_content.h"

#include <algorithm>
#include <utility>

#include "stereonet/layout.h"
#include "stereonet/svg_text.h"

namespace kvx::stereonet {

namespace {

// The most bands of levels chosen from the maximum.
constexpr int kMaxBands = 10;

// Measures the ring's bounding box, not the area enclosed: a long thin sliver stays, and only a
// ring tiny in both directions goes.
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

std::vector<double> contour_levels(const PlotOptions& options, double maximum) {
  if (!options.levels.empty()) return options.levels;
  const bool sigmas = in_sigmas(options.method);
  const double step = options.interval > 0.0 ? options.interval
                      : sigmas               ? contour_step(maximum, kMaxBands)
                                             : percent_step(maximum, kMaxBands);
  // In sigmas the levels start at 2 whatever the step; in percent they start at one step.
  const double first = sigmas ? 2.0 : step;
  // Checked before the list is built, so that a tiny interval cannot make a huge one. In sigmas, a
  // maximum of 12 with an interval of 0.5 gives (12 - 2) / 0.5 = 20 steps.
  if ((maximum - first) / step >= static_cast<double>(kMaxLevels)) {
    throw UsageError{"--interval " + number_text(step, 6) + " makes more than " +
                     std::to_string(kMaxLevels) + " contour levels up to the maximum, " +
                     number_text(maximum, 1) + (sigmas ? "\xCF\x83" : "%")};
  }
  std::vector<double> levels = stepped_levels(first, step, maximum);
  // Below the first level: that level, unreached.
  if (levels.empty()) levels.push_back(first);
  return levels;
}

std::string shown_file_name(const InputFile& file) {
  return file.name == "-" ? "standard input" : file.name;
}

std::vector<ContourBand> drawn_bands(std::vector<ContourBand> bands) {
  for (ContourBand& band : bands)
    std::erase_if(band.rings, [](const auto& r) { return !has_area(r); });
  // Runs second, since a band may have lost its last ring just above.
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
  // count() reads the first group, so groups must hold at least one and already be moved into c.
  const std::int64_t n = c.count();
  c.planes = options.planes || n <= kMaxPlanesDrawn;
  c.poles = options.poles || n <= kMaxPolesDrawn;
  c.line_markers = c.lines > 0 && (options.poles || c.lines <= kMaxPolesDrawn);
  // Without a picture the density is only worked out when asked for.
  c.contours = n > 0 && (options.contours || (!c.poles && options.picture));
  c.grid = options.grid;
  c.girdle = options.girdle;
  c.rose_panel = options.rose;
  c.lines_only = options.lines_only;
  c.many_poles = c.poles && n > kManyPoles;
  c.width = options.width;
  if (c.contours) {
    DensityBands& d = c.density;
    const DensityGrid grid =
        density.grid(options.net, density_cells(options.width), options.method);
    d.method = options.method;
    d.maximum = grid.maximum;
    d.uniform = uniform_density(options.method, static_cast<double>(density.count()));
    const std::vector<double> levels = contour_levels(options, grid.maximum);
    if (options.levels.empty() && levels.size() > 1) d.step = levels[1] - levels[0];
    std::vector<ContourBand> reached;
    for (ContourBand& band : contour_bands(grid, levels)) {
      // A level equal to the maximum counts as reached. Unreached levels are set aside before
      // drawn_bands() could drop them for having no rings.
      if (band.level > grid.maximum) {
        d.unreached.push_back(band.level);
      } else {
        reached.push_back(std::move(band));
      }
    }
    d.bands = drawn_bands(std::move(reached));
  }
  return c;
}

}  // namespace kvx::stereonet
