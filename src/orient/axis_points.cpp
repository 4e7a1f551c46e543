/*
 * Folds a sample's points onto the lower hemisphere, fixes their order, then accumulates the
 * weight sums in that order, because floating-point sums round differently when reordered. Hashing
 * and gridding both walk the stored arrays, so they inherit the same order.
 */
#include "orient/axis_points.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "orient/axial_moments.h"
#include "orient/projection.h"

namespace kvx::orient {

namespace {

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }

// Takes the bytes as they lie in memory, so the hash follows the machine's byte order and tells
// 0.0 from -0.0.
void mix(std::uint64_t& hash, double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  for (const unsigned char b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ULL;
  }
}

}  // namespace

AxisPoints::AxisPoints(const PoleSample& sample) : exact_(sample.exact()) {
  struct Kept {
    Vec3 axis;
    PointTally tally;
  };
  std::vector<Kept> points;
  sample.for_each_point([&](const Vec3& v, const PointTally& t) {
    points.push_back({lower(v), t});
  });
  // Inexact points skip the sort and keep the order in which the sample visits them.
  if (exact_) {
    std::sort(points.begin(), points.end(), [](const Kept& a, const Kept& b) {
      // The weight comes last to order points whose axes coincide.
      return std::tie(a.axis.e, a.axis.n, a.axis.d, a.tally.weight) <
             std::tie(b.axis.e, b.axis.n, b.axis.d, b.tally.weight);
    });
  }
  axes_.reserve(points.size());
  tallies_.reserve(points.size());
  for (const Kept& p : points) {
    axes_.push_back(p.axis);
    tallies_.push_back(p.tally);
    weight_ += p.tally.weight;
    weight2_ += p.tally.weight2;
  }
}

double AxisPoints::effective_count() const {
  // Weights 1, 1 and 2 give 16 / 6 = 2.67; an empty sample gives 0 instead of 0 / 0.
  return weight2_ > 0.0 ? weight_ * weight_ / weight2_ : 0.0;
}

std::uint64_t AxisPoints::fingerprint() const {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    mix(hash, axes_[i].e);
    mix(hash, axes_[i].n);
    mix(hash, axes_[i].d);
    mix(hash, tallies_[i].weight);
  }
  return hash;
}

AxisCells::AxisCells(const AxisPoints& points, int cells) {
  const std::size_t n = static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells);
  std::vector<double> weight(n, 0.0);
  std::vector<std::array<double, 6>> tensor(n, std::array<double, 6>{});
  std::vector<Vec3> sum(n);
  points.for_each([&](const Vec3& x, const PointTally& t) {
    const std::size_t c = equal_area_cell(x, cells);
    const double w = t.weight;
    weight[c] += w;
    add_outer(tensor[c], w, x);
    sum[c].e += w * x.e;
    sum[c].n += w * x.n;
    sum[c].d += w * x.d;
  });
  for (std::size_t c = 0; c < n; ++c) {
    // Dropping empty cells avoids dividing by zero below, and means a stored index counts occupied
    // cells, not grid positions.
    if (!(weight[c] > 0.0)) continue;
    std::array<double, 6> m = tensor[c];
    for (double& v : m) v /= weight[c];
    weights_.push_back(weight[c]);
    tensors_.push_back(m);
    // No division by the weight is needed here, since normalizing cancels any positive scale.
    axes_.push_back(normalized(sum[c]));
  }
}

}  // namespace kvx::orient
