#include "orient/set_seeds.h"

#include <algorithm>
#include <cmath>

#include "orient/projection.h"

namespace kvx::orient {

namespace {

constexpr int kSeedCells = 64;
constexpr double kSeedKappa = 50.0;
// Beyond 45 degrees a pole adds exp(-14.6) of its weight to the smoothed
// density: nothing.
const double kSeedReach = std::cos(radians(45.0));
// A local maximum is the densest cell within this angle.
const double kPeakRadius = std::cos(radians(12.0));

// The cells' indices, densest first (ties: the first in the grid).
std::vector<std::size_t> by_density(const std::vector<double>& density) {
  std::vector<std::size_t> order(density.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return density[a] > density[b]; });
  return order;
}

}  // namespace

SeedDensity::SeedDensity(const AxisPoints& points) {
  std::vector<Vec3> sums(static_cast<std::size_t>(kSeedCells) * kSeedCells);
  std::vector<double> weights(sums.size(), 0.0);
  points.for_each([&](const Vec3& axis, const PointTally& t) {
    const std::size_t c = equal_area_cell(axis, kSeedCells);
    // Within a cell the lower-hemisphere axes lie together: a plain sum.
    sums[c].e += t.weight * axis.e;
    sums[c].n += t.weight * axis.n;
    sums[c].d += t.weight * axis.d;
    weights[c] += t.weight;
  });
  std::vector<double> mass;
  for (std::size_t c = 0; c < sums.size(); ++c) {
    if (weights[c] <= 0.0 || dot(sums[c], sums[c]) == 0.0) continue;
    cells_.push_back(normalized(sums[c]));
    mass.push_back(weights[c]);
  }
  const std::size_t m = cells_.size();
  density_.assign(m, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      const double c = std::fabs(dot(cells_[i], cells_[j]));
      if (c >= kSeedReach) density_[i] += mass[j] * std::exp(kSeedKappa * (c - 1.0));
    }
  }
}

std::vector<Vec3> SeedDensity::separated_peaks(int count) const {
  const std::size_t m = cells_.size();
  const std::vector<std::size_t> order = by_density(density_);
  // Density times the angle to the nearest denser cell (90 degrees for the
  // densest).
  std::vector<double> score(m);
  for (std::size_t r = 0; r < m; ++r) {
    double largest_cos = 0.0;
    for (std::size_t s = 0; s < r; ++s) {
      largest_cos = std::max(largest_cos, std::fabs(dot(cells_[order[r]], cells_[order[s]])));
    }
    score[r] = density_[order[r]] * std::acos(std::min(1.0, largest_cos));
  }
  const std::vector<std::size_t> rank = by_density(score);
  std::vector<Vec3> seeds;
  for (std::size_t r = 0; r < m && seeds.size() < static_cast<std::size_t>(count); ++r) {
    seeds.push_back(cells_[order[rank[r]]]);
  }
  return seeds;
}

std::vector<Vec3> SeedDensity::local_peaks(int count) const {
  const std::vector<std::size_t> order = by_density(density_);
  std::vector<Vec3> seeds;
  for (std::size_t r = 0; r < order.size() && seeds.size() < static_cast<std::size_t>(count); ++r) {
    // A denser cell (one before it in the order) near it: not a maximum.
    bool peak = true;
    for (std::size_t s = 0; s < r && peak; ++s) {
      peak = std::fabs(dot(cells_[order[r]], cells_[order[s]])) < kPeakRadius;
    }
    if (peak) seeds.push_back(cells_[order[r]]);
  }
  return seeds;
}

}  // namespace kvx::orient
