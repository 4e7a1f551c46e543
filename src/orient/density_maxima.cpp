#include "orient/density_maxima.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace kvx::orient {

namespace {

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }

// Union-find over the grid's nodes; each root remembers the highest node of
// its component (its peak).
struct Components {
  explicit Components(std::size_t n) : parent(n), peak(n) {
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    std::iota(peak.begin(), peak.end(), std::size_t{0});
  }
  std::size_t root(std::size_t k) {
    while (parent[k] != k) {
      parent[k] = parent[parent[k]];
      k = parent[k];
    }
    return k;
  }
  std::vector<std::size_t> parent;
  std::vector<std::size_t> peak;
};

// The normal quantile z of the upper tail p (0 < p < 0.5), by bisection of
// erfc: 0.5 erfc(z / sqrt 2) = p.
double upper_normal_quantile(double p) {
  double lo = 0.0;
  double hi = 40.0;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    (0.5 * std::erfc(mid / std::sqrt(2.0)) > p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

std::vector<DensityMaximum> density_maxima(const DensityGrid& grid, Net net, double lowest) {
  const int size = grid.size;
  const std::size_t total = grid.values.size();
  auto index = [size](int i, int j) {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
           static_cast<std::size_t>(i);
  };
  auto inside = [&](std::size_t k) { return grid.values[k] >= 0.0; };
  // Each node beyond the primitive stands for an upper-hemisphere direction,
  // the opposite end of an axis that the net shows on its other side: it is
  // a neighbour of the node nearest that opposite and of that node's
  // neighbours, both ways.
  std::vector<std::pair<std::size_t, std::size_t>> across;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const std::size_t k = index(i, j);
      const double x = grid.x(i);
      const double y = grid.x(j);
      if (!inside(k) || x * x + y * y <= 1.0) continue;
      const Point p = project(net, lower(unproject(net, {x, y})));
      const int ti = static_cast<int>(std::lround((p.x - grid.origin) / grid.spacing));
      const int tj = static_cast<int>(std::lround((p.y - grid.origin) / grid.spacing));
      for (int dj = -1; dj <= 1; ++dj) {
        for (int di = -1; di <= 1; ++di) {
          const int a = ti + di;
          const int b = tj + dj;
          if (a < 0 || b < 0 || a >= size || b >= size || !inside(index(a, b))) continue;
          across.emplace_back(k, index(a, b));
          across.emplace_back(index(a, b), k);
        }
      }
    }
  }
  std::sort(across.begin(), across.end());
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < total; ++k) {
    if (inside(k)) order.push_back(k);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return grid.values[a] > grid.values[b] || (grid.values[a] == grid.values[b] && a < b);
  });

  // Nodes from the highest down: a node with no higher neighbour starts a
  // component (a peak); one that touches two components is the saddle of
  // the lower peak, whose prominence is then known.
  Components c(total);
  std::vector<char> done(total, 0);
  std::vector<double> prominence(total, -1.0);
  auto join = [&](std::size_t k, std::size_t other) {
    if (!done[other]) return;
    const std::size_t a = c.root(k);
    const std::size_t b = c.root(other);
    if (a == b) return;
    const std::size_t pa = c.peak[a];
    const std::size_t pb = c.peak[b];
    // The higher peak (the first in the order on a tie) survives.
    const bool a_higher =
        grid.values[pa] > grid.values[pb] || (grid.values[pa] == grid.values[pb] && pa < pb);
    const std::size_t lost = a_higher ? pb : pa;
    prominence[lost] = grid.values[lost] - grid.values[k];
    c.parent[a_higher ? b : a] = a_higher ? a : b;
  };
  for (const std::size_t k : order) {
    done[k] = 1;
    const int i = static_cast<int>(k % static_cast<std::size_t>(size));
    const int j = static_cast<int>(k / static_cast<std::size_t>(size));
    for (int dj = -1; dj <= 1; ++dj) {
      for (int di = -1; di <= 1; ++di) {
        if ((di == 0 && dj == 0) || i + di < 0 || j + dj < 0 || i + di >= size || j + dj >= size)
          continue;
        const std::size_t other = index(i + di, j + dj);
        if (inside(other)) join(k, other);
      }
    }
    auto edge = std::lower_bound(across.begin(), across.end(), std::make_pair(k, std::size_t{0}));
    for (; edge != across.end() && edge->first == k; ++edge) join(k, edge->second);
  }

  std::vector<DensityMaximum> out;
  for (const std::size_t k : order) {
    const bool peak = c.peak[c.root(k)] == k || prominence[k] >= 0.0;
    if (!peak || grid.values[k] < lowest) continue;
    // A peak joined at its own height is a shoulder of a higher one.
    if (prominence[k] == 0.0) continue;
    const int i = static_cast<int>(k % static_cast<std::size_t>(size));
    const int j = static_cast<int>(k / static_cast<std::size_t>(size));
    out.push_back({lower(unproject(net, {grid.x(i), grid.x(j)})), grid.values[k],
                   prominence[k] >= 0.0 ? prominence[k] : grid.values[k]});
  }
  return out;
}

std::vector<DensityMaximum> density_modes(const DensityGrid& grid,
                                          const std::vector<DensityMaximum>& maxima, double lowest,
                                          double n) {
  std::vector<DensityMaximum> out;
  if (maxima.empty() || n <= 0.0) return out;
  double nodes = 0.0;
  double reached = 0.0;
  for (int j = 0; j < grid.size; ++j) {
    for (int i = 0; i < grid.size; ++i) {
      if (grid.x(i) * grid.x(i) + grid.x(j) * grid.x(j) > 1.0 || grid.at(i, j) < 0.0) continue;
      nodes += 1.0;
      reached += grid.at(i, j) >= lowest ? 1.0 : 0.0;
    }
  }
  const double areas = (1.0 + n / 9.0) * (nodes > 0.0 ? reached / nodes : 1.0);
  const double z = upper_normal_quantile(0.05 / std::max(areas, 1.0));
  for (std::size_t k = 0; k < maxima.size(); ++k) {
    const DensityMaximum& m = maxima[k];
    const double saddle = std::max(m.value - m.prominence, 0.0);
    if (k == 0 || m.prominence > z * std::sqrt((m.value + saddle) / 3.0)) out.push_back(m);
  }
  return out;
}

}  // namespace kvx::orient
