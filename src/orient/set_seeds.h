// Where the set finders start: axes at the peaks of the density of the
// poles, and axes drawn spread over the poles (k-means++). Every seed is an
// axis on the lower hemisphere; a list of seeds for N sets holds at most N,
// fewer where the poles lie in fewer places, and the lists for N sets are
// the first N of those for more.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "orient/axis_points.h"

namespace kvx::orient {

// The density of the points smoothed by exp(50 (|x . y| - 1)) (about 8
// degrees) over the occupied cells of a 64 x 64 equal-area grid, each cell
// standing at its points' mean axis with their weight.
class SeedDensity {
 public:
  explicit SeedDensity(const AxisPoints& points);

  // The densest cell, then the cells of largest density times angle to any
  // denser cell (Rodriguez & Laio 2014), ties to the cell first in the grid.
  std::vector<Vec3> separated_peaks(int count) const;
  // The local maxima: cells denser than every other cell within 12 degrees,
  // densest first (ties: the first in the grid), so that a small distant set
  // ranks before the flanks of a large one.
  std::vector<Vec3> local_peaks(int count) const;

 private:
  std::vector<Vec3> cells_;
  std::vector<double> density_;
};

// A generator of uniform doubles in [0, 1) from the 64-bit Mersenne
// twister, whose sequence the C++ standard fixes (the standard's
// distributions are not fixed, so they are not used): the same numbers from
// the same seed with every compiler and library.
class SeededDraws {
 public:
  explicit SeededDraws(std::uint64_t seed) : engine_(seed) {}
  double next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

// k-means++ seeding (Arthur & Vassilvitskii 2007) with the axial distance
// D(x) = 1 - (x . c)^2 to the nearest axis drawn: the first axis drawn with
// probability in proportion to the weight, each next in proportion to the
// weight times D. Items: anything with size(), axis(i) and weight(i).
template <class Items>
std::vector<Vec3> spread_seeds(const Items& items, int count, SeededDraws& draws) {
  std::vector<Vec3> seeds;
  const std::size_t n = items.size();
  std::vector<double> distance(n, 1.0);
  while (static_cast<int>(seeds.size()) < count) {
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) total += items.weight(i) * distance[i];
    if (!(total > 0.0)) break;
    const double target = draws.next() * total;
    double running = 0.0;
    std::size_t pick = n;
    for (std::size_t i = 0; i < n; ++i) {
      const double mass = items.weight(i) * distance[i];
      if (!(mass > 0.0)) continue;
      pick = i;
      running += mass;
      if (running > target) break;
    }
    const Vec3 seed = items.axis(pick);
    seeds.push_back(seed);
    for (std::size_t i = 0; i < n; ++i) {
      const double c = dot(items.axis(i), seed);
      distance[i] = std::min(distance[i], std::max(0.0, 1.0 - c * c));
    }
  }
  return seeds;
}

}  // namespace kvx::orient
