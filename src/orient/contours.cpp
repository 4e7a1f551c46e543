#include "orient/contours.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

namespace {

// The step of a sequence: each of `firsts`, then the multiples of `decade`
// by 2, 5 and 10 from 10 up, the first that leaves at most max_bands
// multiples below the maximum.
double step_of(double maximum, int max_bands, std::initializer_list<double> firsts) {
  for (double s : firsts) {
    if (maximum / s <= max_bands) return s;
  }
  for (double decade = 10.0;; decade *= 10.0) {
    for (double m : {2.0, 5.0, 10.0}) {
      if (maximum / (m * decade) <= max_bands) return m * decade;
    }
  }
}

// The contour at one level by marching squares: for each edge of the grid
// the boundary crosses, the edge where it goes next (the region on its
// left), then the rings walked from those links.
ContourBand band_at(const DensityGrid& grid, double level, std::vector<int>& next) {
  const int w = grid.size;
  auto edge_id = [w](int i, int j, int vertical) { return 2 * (j * w + i) + vertical; };
  ContourBand band;
  band.level = level;
  std::fill(next.begin(), next.end(), -1);
  for (int j = 0; j + 1 < w; ++j) {
    for (int i = 0; i + 1 < w; ++i) {
      // Corners counter-clockwise from the lower left; edge e runs from
      // corner e to corner e + 1.
      const double v[4] = {grid.at(i, j), grid.at(i + 1, j), grid.at(i + 1, j + 1),
                           grid.at(i, j + 1)};
      const bool in[4] = {v[0] >= level, v[1] >= level, v[2] >= level, v[3] >= level};
      if (in[0] == in[1] && in[1] == in[2] && in[2] == in[3]) continue;
      const int edges[4] = {edge_id(i, j, 0), edge_id(i + 1, j, 1), edge_id(i, j + 1, 0),
                            edge_id(i, j, 1)};
      int leaving[2];
      int entering[2];
      int nl = 0;
      int ne = 0;
      for (int e = 0; e < 4; ++e) {
        const bool a = in[e];
        const bool b = in[(e + 1) % 4];
        if (a && !b) leaving[nl++] = e;
        if (!a && b) entering[ne++] = e;
      }
      // Each piece of contour runs from where the boundary walk leaves the
      // region to where it enters again, the region on its left.
      if (nl == 1) {
        next[static_cast<std::size_t>(edges[leaving[0]])] = edges[entering[0]];
      } else {
        // A saddle: the mean of the corners decides whether the two high
        // corners are joined through the middle.
        const bool centre_in = (v[0] + v[1] + v[2] + v[3]) / 4.0 >= level;
        for (int m = 0; m < 2; ++m) {
          const int e = leaving[m];
          const int to = centre_in ? (e + 1) % 4 : (e + 3) % 4;
          next[static_cast<std::size_t>(edges[e])] = edges[to];
        }
      }
    }
  }
  auto point = [&](int id) {
    const int vertical = id % 2;
    const int node = id / 2;
    const int i = node % w;
    const int j = node / w;
    const double a = grid.at(i, j);
    const double b = vertical ? grid.at(i, j + 1) : grid.at(i + 1, j);
    const double t = std::clamp((level - a) / (b - a), 0.0, 1.0);
    return vertical ? Point{grid.x(i), grid.x(j) + t * grid.spacing}
                    : Point{grid.x(i) + t * grid.spacing, grid.x(j)};
  };
  for (std::size_t start = 0; start < next.size(); ++start) {
    if (next[start] < 0) continue;
    std::vector<Point> ring;
    int id = static_cast<int>(start);
    while (id >= 0 && next[static_cast<std::size_t>(id)] >= 0) {
      ring.push_back(point(id));
      const int to = next[static_cast<std::size_t>(id)];
      next[static_cast<std::size_t>(id)] = -1;
      id = to;
    }
    if (ring.size() >= 3) band.rings.push_back(std::move(ring));
  }
  return band;
}

}  // namespace

double contour_step(double maximum, int max_bands) {
  return step_of(maximum, max_bands, {2.0, 4.0, 6.0, 8.0, 10.0});
}

double percent_step(double maximum, int max_bands) {
  return step_of(maximum, max_bands, {1.0, 2.0, 5.0, 10.0});
}

std::vector<double> stepped_levels(double first, double step, double maximum) {
  std::vector<double> levels;
  if (step <= 0.0) return levels;
  for (int k = 0;; ++k) {
    const double level = first + k * step;
    if (level > maximum) break;
    levels.push_back(level);
  }
  return levels;
}

std::vector<ContourBand> contour_bands(const DensityGrid& grid, const std::vector<double>& levels) {
  std::vector<ContourBand> bands;
  const int w = grid.size;
  std::vector<int> next(static_cast<std::size_t>(2 * w * w));
  for (double level : levels) {
    if (w < 2 || level > grid.maximum) {
      bands.push_back({level, {}});
      continue;
    }
    bands.push_back(band_at(grid, level, next));
  }
  return bands;
}

}  // namespace kvx::orient
