// A density on a square grid of the net: what the density methods fill
// (density.h, line_density.h) and the contours trace (contours.h); and the
// grid's nodes as directions, laid out once for every method.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orient/projection.h"
#include "orient/vec3.h"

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
  // The first node at or above a net coordinate, and the last at or below
  // it (either may lie beyond the grid): the ceiling and the floor of the
  // node's place, from its truncation toward zero and one comparison (the
  // same integers in a fifth of the instructions of the library's rounding:
  // the density grids ask twice a row of every pole).
  int low_index(double at) const {
    const double u = (at - origin) / spacing;
    const int i = static_cast<int>(u);
    return i < u ? i + 1 : i;
  }
  int high_index(double at) const {
    const double u = (at - origin) / spacing;
    const int i = static_cast<int>(u);
    return i > u ? i - 1 : i;
  }
};

// The grid's nodes: their directions (lower hemisphere at and inside the
// primitive, the upper just beyond it, as the net's projection unprojects
// them), and which are inside the disc that holds the contours. The
// directions are also kept a component an array, those of the nodes outside
// zero (a direction's cosine with them, 0, is below every positive cut), so
// that a row of nodes is tested in one loop without a branch.
struct GridNodes {
  std::vector<Vec3> directions;
  std::vector<char> inside;
  std::vector<double> e, n, d;  // the directions of the nodes inside, a component each
  double lowest_down = 1.0;     // of the nodes inside
};

// Lays out g for `cells` spacings across the primitive's diameter: two nodes
// beyond it on each side and one more, the disc of the contours 1.5
// spacings beyond it, so that the grid's outer ring closes every contour;
// its values 0 inside that disc and -1 outside. Returns the nodes on `net`.
GridNodes lay_out_grid(Net net, int cells, DensityGrid& g);

}  // namespace kvx::orient
