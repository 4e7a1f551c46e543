// The poles of a run, kept for what needs them all at the end: the density
// (its counting width follows the final count) and the sets (clustered once
// every pole is in). Memory is bounded whatever the count:
//   - up to exact_capacity poles, each one as it was given (binary32 east,
//     north, down: the strikes and dips read are binary32 themselves);
//   - beyond that, counts on a fine equal-area grid of grid_cells x
//     grid_cells cells over the net's square. A cell is 0.16 x 0.16 degrees
//     at the centre of the net and 0.22 x 0.11 (radially x along it) at the
//     primitive, the same area everywhere; a pole then stands at its cell's
//     centre, at most kCellOffsetDegrees from where it was;
//   - and, when made with a spool (the density's sample), every pole as well
//     in the spool, which the caller provides (korvanplot: an unnamed
//     temporary file, 12 bytes a pole on disk and none in memory), for what
//     must see each pole where it is: the density's counting kernel is
//     narrower than a cell above about 60,000 poles (0.12 degrees at
//     1,000,000).
// Each pole may carry a weight (1 unless given). The weights are kept only
// once one differs from 1, so an unweighted run pays nothing for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"

namespace kvx::orient {

// What a stored point stands for: how many poles, the sum of their weights
// and the sum of the squares of their weights.
struct PointTally {
  double count = 1.0;
  double weight = 1.0;
  double weight2 = 1.0;
};

// Where a sample keeps every pole beyond its exact capacity: binary32
// triples appended in order and read back from the start. Its failures are
// exceptions (std::runtime_error).
class PoleSpool {
 public:
  virtual ~PoleSpool() = default;
  // Appends `count` poles, 3 floats each.
  virtual void append(const float* poles, std::size_t count) = 0;
  // Reads up to `most` poles into buffer (3 floats each): from the first
  // when from_start, else after those read last; returns how many, 0 at the
  // end. An append after a read appends at the end.
  virtual std::size_t read(float* buffer, std::size_t most, bool from_start) = 0;
};

class PoleSample {
 public:
  static constexpr std::size_t exact_capacity = 100'000;
  static constexpr int grid_cells = 1024;
  // The farthest a pole lies from its cell's centre: a corner of a cell at
  // the primitive, 45 degrees from a cardinal point, sqrt(2) * 2 / 1024
  // radians away.
  static constexpr double kCellOffsetDegrees = 0.16;

  // spool: where every pole beyond exact_capacity is kept as well; none:
  // only their counts (above).
  explicit PoleSample(std::unique_ptr<PoleSpool> spool = nullptr) : spool_(std::move(spool)) {}

  // pole: a unit vector (either hemisphere: it is taken as an axis).
  // Throws std::runtime_error when the spool cannot be written.
  void add(const Vec3& pole, double weight = 1.0);
  // A pole as it is kept while exact (and given to the sets): each
  // component rounded to binary32, the vector made a unit one again.
  static Vec3 as_kept(const Vec3& pole) {
    return normalized(
        {static_cast<float>(pole.e), static_cast<float>(pole.n), static_cast<float>(pole.d)});
  }
  std::int64_t count() const { return count_; }
  // True while every pole is kept one by one.
  bool exact() const { return !histogram_; }
  bool weighted() const { return weighted_; }

  // Calls f(direction, tally) for each pole (a unit vector, as given) while
  // exact, else for each occupied cell (its centre, as an axis: a cell that
  // crosses the primitive may have its centre just above it) in the grid's
  // row order. Poles are visited in the order they were added.
  template <class F>
  void for_each_point(F&& f) const;

  // True when every pole can be visited one by one: while exact, and always
  // with a spool.
  bool every_pole() const { return !histogram_ || spool_ != nullptr; }
  // Calls f(direction) for every pole (a unit vector, as given in binary32)
  // in the order they were added, when every_pole(). Throws
  // std::runtime_error when the spool cannot be read back.
  template <class F>
  void for_each_pole(F&& f) const;

 private:
  void bin(const Vec3& pole, double weight);
  void start_weights();
  static Vec3 cell_centre(std::size_t cell);
  // Reads the next poles of the spool (from its start when `from_start`)
  // into buffer (3 floats each); returns how many, 0 at its end.
  std::size_t read_spool(std::vector<float>& buffer, bool from_start) const;

  std::int64_t count_ = 0;
  bool weighted_ = false;
  std::vector<float> exact_;           // e, n, d of each pole while exact
  std::vector<double> exact_weights_;  // the weight of each, once weighted
  std::unique_ptr<std::uint32_t[]> histogram_;
  std::unique_ptr<double[]> cell_weights_;  // weight and weight^2 a cell, once weighted
  std::unique_ptr<PoleSpool> spool_;        // e, n, d of each pole beyond exact_capacity
};

template <class F>
void PoleSample::for_each_point(F&& f) const {
  if (!histogram_) {
    for (std::size_t k = 0, i = 0; k < exact_.size(); k += 3, ++i) {
      const double w = weighted_ ? exact_weights_[i] : 1.0;
      f(normalized({exact_[k], exact_[k + 1], exact_[k + 2]}), PointTally{1.0, w, w * w});
    }
    return;
  }
  const std::size_t cells = static_cast<std::size_t>(grid_cells) * grid_cells;
  for (std::size_t c = 0; c < cells; ++c) {
    const std::uint32_t n = histogram_[c];
    if (n == 0) continue;
    const double count = static_cast<double>(n);
    const PointTally tally = weighted_
                                 ? PointTally{count, cell_weights_[2 * c], cell_weights_[2 * c + 1]}
                                 : PointTally{count, count, count};
    f(cell_centre(c), tally);
  }
}

template <class F>
void PoleSample::for_each_pole(F&& f) const {
  if (!histogram_) {
    for (std::size_t k = 0; k < exact_.size(); k += 3) {
      f(normalized({exact_[k], exact_[k + 1], exact_[k + 2]}));
    }
    return;
  }
  if (!spool_) return;
  std::vector<float> buffer;
  for (std::size_t n = read_spool(buffer, true); n > 0; n = read_spool(buffer, false)) {
    for (std::size_t k = 0; k < 3 * n; k += 3) {
      f(normalized({buffer[k], buffer[k + 1], buffer[k + 2]}));
    }
  }
}

}  // namespace kvx::orient
