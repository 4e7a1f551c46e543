/*
 * Decides which layers a picture shows and works out its density contours, gathering both in one
 * Scene. The counts in the statistics and files, weighed against the settings and the limits in
 * scene.h, switch the layers on or off. When contours are drawn, the density grid is brought to
 * its final unit first, then levels are chosen from its maximum, and the bands cut at them are
 * sorted into reached and unreached and stripped of specks. Record groups, uncertainty, line
 * groups and kinematics keep their defaults here.
 */
#include "plot/draw/scene.h"

#include <algorithm>
#include <utility>

#include "orient/density_maxima.h"

namespace kvx::plot {

namespace {

// The most bands of levels chosen from the maximum.
constexpr int kMaxBands = 10;

bool has_area(const std::vector<orient::Point>& ring) {
  if (ring.size() < 3) return false;
  double x0 = ring[0].x, x1 = ring[0].x, y0 = ring[0].y, y1 = ring[0].y;
  for (const orient::Point& p : ring) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 - x0 >= kMinRingExtent || y1 - y0 >= kMinRingExtent;
}

}  // namespace

std::vector<double> contour_levels(const FigureSettings& figure, double maximum) {
  if (!figure.levels.empty()) return figure.levels;
  // Multiples of the uniform density step as percentages do.
  const bool sigmas = orient::in_sigmas(figure.method) && !figure.mud;
  const double step = figure.interval > 0.0 ? figure.interval
                      : sigmas              ? orient::contour_step(maximum, kMaxBands)
                                            : orient::percent_step(maximum, kMaxBands);
  const double first = sigmas ? 2.0 : step;
  // With 2 sigma first, a step of 0.5 and a maximum of 52, this gives 100 and throws, as 2 to 52
  // would make 101 levels. Listed levels have returned above and are not held to this limit.
  if ((maximum - first) / step >= static_cast<double>(kMaxLevels)) {
    throw TooManyLevels{step, maximum, sigmas};
  }
  std::vector<double> levels = orient::stepped_levels(first, step, maximum);
  // Below the first level: that level, unreached.
  if (levels.empty()) levels.push_back(first);
  // Never empty, which build_scene relies on when it takes levels.front().
  return levels;
}

std::string shown_file_name(const InputFile& file) {
  if (!file.label.empty()) return file.label;
  return file.name == "-" ? "standard input" : file.name;
}

std::string Scene::look_class(std::size_t look) const {
  return (by_group() ? "group-" : "file-") + std::to_string(look + 1);
}

std::vector<orient::ContourBand> drawn_bands(std::vector<orient::ContourBand> bands) {
  for (orient::ContourBand& band : bands)
    std::erase_if(band.rings, [](const auto& r) { return !has_area(r); });
  // Must follow the erasing of rings, which is what leaves some bands empty.
  std::erase_if(bands, [](const orient::ContourBand& band) { return band.rings.empty(); });
  return bands;
}

Scene build_scene(const FigureSettings& figure, std::vector<InputFile> files,
                  std::vector<orient::Group> groups, std::optional<orient::PoleSets> sets,
                  const orient::RoseCounts& rose, const orient::PoleDensity& density) {
  Scene c;
  c.net = figure.net;
  c.files = std::move(files);
  c.groups = std::move(groups);
  c.sets = std::move(sets);
  c.rose = rose;
  for (const InputFile& f : c.files) {
    c.skipped += f.skipped;
    c.lines += f.lines;
  }
  // Reads groups.front(), so the groups must already be moved in and hold at least the "all"
  // entry.
  const std::int64_t n = c.count();
  // no_planes wins even when planes is set too.
  c.planes = !figure.no_planes && (figure.planes || n <= kMaxPlanesDrawn);
  c.poles = figure.poles || n <= kMaxPolesDrawn;
  c.line_markers = c.lines > 0 && (figure.poles || c.lines <= kMaxPolesDrawn);
  // Without a picture the density is only worked out when asked for.
  c.contours = n > 0 && (figure.contours || (!c.poles && figure.picture));
  c.grid = figure.grid;
  c.girdle = figure.girdle;
  c.rose_panel = figure.rose;
  c.lines_only = figure.lines_only;
  c.many_poles = c.poles && n > kManyPoles;
  c.width = figure.width;
  c.no_planes = figure.no_planes;
  c.title = figure.title;
  c.legend = figure.legend;
  c.notation = figure.notation;
  c.upper = figure.upper;
  c.interactive = figure.interactive;
  if (c.contours) {
    DensityBands& d = c.density;
    orient::DensityGrid grid =
        density.grid(figure.net, density_cells(figure.width, figure.legend), figure.method);
    d.method = figure.method;
    d.mud = figure.mud;
    d.uniform = orient::uniform_density(figure.method, static_cast<double>(density.count()));
    if (figure.mud) {
      // Both Kamb counts put 3 sigma where the poles are uniform (n A for
      // Kamb's cone, n / f for the exponential kernel: Vollmer 1995): sigma / 3
      // is the multiple of the uniform density; Schmidt's percent per 1% of
      // the area already is.
      const double to_mud = orient::in_sigmas(figure.method) ? 1.0 / 3.0 : 1.0;
      for (double& v : grid.values) {
        if (v >= 0.0) v *= to_mud;
      }
      grid.maximum *= to_mud;
      d.uniform *= to_mud;
    }
    // Taken after the scaling, so that the maximum, the levels and the grid share one unit: 12
    // sigma becomes 4 times uniform.
    d.maximum = grid.maximum;
    const std::vector<double> levels = contour_levels(figure, grid.maximum);
    d.maxima = orient::density_maxima(grid, figure.net, levels.front());
    if (figure.levels.empty() && levels.size() > 1) d.step = levels[1] - levels[0];
    std::vector<orient::ContourBand> reached;
    // A level equal to the maximum counts as reached. A reached band that then loses all its rings
    // is in neither list.
    for (orient::ContourBand& band : orient::contour_bands(grid, levels)) {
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

}  // namespace kvx::plot
