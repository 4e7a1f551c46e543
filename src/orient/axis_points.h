// The points of a PoleSample as the sets see them: axes on the lower
// hemisphere, each with its tally, in an order that does not depend on the
// order of the records (exact poles sorted, the fine grid's cells in its
// order), so that whatever is found from them repeats to the last bit.
// And the same points summed in coarse equal-area cells, for the set
// finder's many trial fits of a large sample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orient/pole_sample.h"

namespace kvx::orient {

class AxisPoints {
 public:
  explicit AxisPoints(const PoleSample& sample);

  std::size_t size() const { return axes_.size(); }
  const Vec3& axis(std::size_t i) const { return axes_[i]; }
  const PointTally& tally(std::size_t i) const { return tallies_[i]; }
  double weight(std::size_t i) const { return tallies_[i].weight; }
  bool exact() const { return exact_; }
  // The sums of the weights and of their squares over every point, and
  // Kish's effective count (sum w)^2 / sum w^2 (the number of poles when
  // every weight is 1).
  double total_weight() const { return weight_; }
  double effective_count() const;
  // FNV-1a over the points' bits, in their order: the seed of what is drawn
  // at random from them, so that a run repeats and depends on the data alone.
  std::uint64_t fingerprint() const;

  template <class F>
  void for_each(F&& f) const {
    for (std::size_t i = 0; i < axes_.size(); ++i) f(axes_[i], tallies_[i]);
  }

 private:
  std::vector<Vec3> axes_;
  std::vector<PointTally> tallies_;
  double weight_ = 0.0;
  double weight2_ = 0.0;
  bool exact_ = true;
};

// The points summed in the cells of a cells x cells equal-area grid over
// the net's square (projection.h): each occupied cell's weight, the mean
// orientation tensor of its axes (sum w x x^T / sum w: xx, xy, xz, yy, yz,
// zz, trace 1), and its mean axis (its lower-hemisphere axes summed: within
// a cell they lie together), in the grid's order. The second moments are exact, so a Watson fit
// that gives one membership to all the poles of a cell sums their log densities exactly.
class AxisCells {
 public:
  AxisCells(const AxisPoints& points, int cells);

  std::size_t size() const { return weights_.size(); }
  double weight(std::size_t i) const { return weights_[i]; }
  const std::array<double, 6>& tensor(std::size_t i) const { return tensors_[i]; }
  const Vec3& axis(std::size_t i) const { return axes_[i]; }

 private:
  std::vector<double> weights_;
  std::vector<std::array<double, 6>> tensors_;
  std::vector<Vec3> axes_;
};

}  // namespace kvx::orient
