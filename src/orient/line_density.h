// The density of lines of intersection (axes), for the intersection-density
// plot: the lines within Schmidt's counting circle of 1% of the hemisphere's
// area (cos t = 0.99, 8.1 degrees) about each node of a grid of the net, in
// percent of all the lines, so 1% where they are spread uniformly.
//
// The lines of n planes are not n^2 / 2 independent observations, so a
// significance in sigma from their number (the pole density's methods) would
// mislead; the counting circle's fixed size and the percentage do not
// depend on their number.
//
// Up to kExactLines lines are kept one by one; beyond that they are counted
// on an equal-area grid of kCells x kCells cells over the net's square (0.64
// degrees wide at the centre, 0.9 x 0.45 at the primitive), each cell's
// lines counted at its centre: a line moves by at most 0.64 degrees, within
// the counting circle's 8.1. Memory stays bounded whatever the number.
#pragma once

#include <cstdint>
#include <vector>

#include "orient/density_grid.h"
#include "orient/projection.h"
#include "orient/vec3.h"

namespace kvx::orient {

class LineDensity {
 public:
  static constexpr std::size_t kExactLines = 100'000;
  static constexpr int kCells = 256;

  // A line, a unit vector of either hemisphere.
  void add(const Vec3& line);
  std::int64_t count() const { return count_; }
  bool exact() const { return cells_.empty(); }

  // The density in percent on a grid of about `cells` cells across the
  // primitive's diameter (as PoleDensity::grid lays it out).
  DensityGrid grid(Net net, int cells) const;

 private:
  void bin(const Vec3& line);
  std::int64_t count_ = 0;
  std::vector<float> exact_;          // e, n, d of each line while exact
  std::vector<std::uint32_t> cells_;  // counts, once past kExactLines
};

}  // namespace kvx::orient
