/*
 * Turns a cell count into a square lattice over the net and unprojects each node near the
 * primitive once, so every counting method shares the directions.
 */
#include "orient/density_grid.h"

#include <algorithm>

namespace kvx::orient {

GridNodes lay_out_grid(Net net, int cells, DensityGrid& g) {
  g.spacing = 2.0 / cells;
  // With 20 cells the spacing is 0.1 and the 25 nodes run from -1.2 to 1.2.
  g.size = cells + 5;
  g.origin = -1.0 - 2.0 * g.spacing;
  const std::size_t total = static_cast<std::size_t>(g.size) * static_cast<std::size_t>(g.size);
  GridNodes nodes{std::vector<Vec3>(total), std::vector<char>(total, 0), std::vector<double>(total),
                  std::vector<double>(total), std::vector<double>(total)};
  g.values.assign(total, -1.0);
  const double limit = 1.0 + 1.5 * g.spacing;
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(g.size) +
                            static_cast<std::size_t>(i);
      const Point p{g.x(i), g.x(j)};
      // Skipped nodes keep value -1 and zero components.
      if (std::hypot(p.x, p.y) > limit) continue;
      const Vec3 v = unproject(net, p);
      nodes.directions[k] = v;
      nodes.inside[k] = 1;
      nodes.e[k] = v.e;
      nodes.n[k] = v.n;
      nodes.d[k] = v.d;
      g.values[k] = 0.0;
      // Negative beyond the primitive; accumulate derives from it which pole ends reach no node.
      nodes.lowest_down = std::min(nodes.lowest_down, v.d);
    }
  }
  return nodes;
}

}  // namespace kvx::orient
