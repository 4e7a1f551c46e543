// A density on a square grid of the net: what the density methods fill
// (density.h) and the contours trace (contours.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx::orient {

struct DensityGrid {
  int size = 0;                // nodes along each side
  double origin = 0.0;         // net coordinate of node 0 (both axes)
  double spacing = 0.0;        // distance between nodes
  std::vector<double> values;  // density in the method's unit; -1 outside the grid's disc
  double maximum = 0.0;
  std::int64_t poles = 0;

  double at(int i, int j) const {
    return values[static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(i)];
  }
  double x(int i) const { return origin + spacing * i; }
};

}  // namespace kvx::orient
