/*
 * Keeps poles one by one in exact_ until exact_capacity is reached, then as counts per equal-area
 * cell; whether histogram_ exists decides which store add and start_weights work on. The pole that
 * finds exact_ full moves the earlier ones over before it is binned itself. A spool, if given,
 * receives the same poles in the order they came, and weights join either store once one differs
 * from 1.
 */
#include "orient/pole_sample.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

namespace {

// Poles read back from the spool at a time (48 KiB).
constexpr std::size_t kSpoolBlock = 4096;

}  // namespace

void PoleSample::add(const Vec3& pole, double weight) {
  ++count_;
  // Must come before this pole is stored: start_weights gives a weight of 1 to each pole already
  // held, and this one brings its own.
  if (weight != 1.0 && !weighted_) start_weights();
  if (!histogram_ && exact_.size() < 3 * exact_capacity) {
    exact_.push_back(static_cast<float>(pole.e));
    exact_.push_back(static_cast<float>(pole.n));
    exact_.push_back(static_cast<float>(pole.d));
    if (weighted_) exact_weights_.push_back(weight);
    return;
  }
  if (!histogram_) {
    // The earlier poles go to the spool ahead of the new one, which keeps the order of adding.
    if (spool_) spool_->append(exact_.data(), exact_.size() / 3);
    const std::size_t cells = static_cast<std::size_t>(grid_cells) * grid_cells;
    histogram_ = std::make_unique<std::uint32_t[]>(cells);
    if (weighted_) cell_weights_ = std::make_unique<double[]>(2 * cells);
    for (std::size_t k = 0, i = 0; k < exact_.size(); k += 3, ++i) {
      bin({exact_[k], exact_[k + 1], exact_[k + 2]}, weighted_ ? exact_weights_[i] : 1.0);
    }
    exact_.clear();
    exact_.shrink_to_fit();
    exact_weights_.clear();
    exact_weights_.shrink_to_fit();
  }
  if (spool_) {
    const float p[3] = {static_cast<float>(pole.e), static_cast<float>(pole.n),
                        static_cast<float>(pole.d)};
    spool_->append(p, 1);
  }
  bin(pole, weight);
}

std::size_t PoleSample::read_spool(std::vector<float>& buffer, bool from_start) const {
  buffer.resize(3 * kSpoolBlock);
  return spool_->read(buffer.data(), kSpoolBlock, from_start);
}

void PoleSample::start_weights() {
  // Every pole so far weighed 1.
  weighted_ = true;
  if (!histogram_) {
    exact_weights_.assign(exact_.size() / 3, 1.0);
    return;
  }
  const std::size_t cells = static_cast<std::size_t>(grid_cells) * grid_cells;
  cell_weights_ = std::make_unique<double[]>(2 * cells);
  // For n poles of weight 1 the sum of weights and the sum of their squares are both n: a cell of
  // 7 starts at 7 and 7, and a pole of weight 2 then makes them 9 and 11.
  for (std::size_t c = 0; c < cells; ++c) {
    cell_weights_[2 * c] = cell_weights_[2 * c + 1] = static_cast<double>(histogram_[c]);
  }
}

// Undoes the row-by-row numbering of equal_area_cell: cell 1025 is column 1 of row 1, centred at
// -1 + 1.5 / 512 on both axes.
Vec3 PoleSample::cell_centre(std::size_t cell) {
  const double width = 2.0 / grid_cells;
  const std::size_t i = cell % grid_cells;
  const std::size_t j = cell / grid_cells;
  const Point centre{-1.0 + (static_cast<double>(i) + 0.5) * width,
                     -1.0 + (static_cast<double>(j) + 0.5) * width};
  return unproject(Net::equal_area, centre);
}

void PoleSample::bin(const Vec3& pole, double weight) {
  const std::size_t c = equal_area_cell(pole, grid_cells);
  ++histogram_[c];
  if (weighted_) {
    cell_weights_[2 * c] += weight;
    cell_weights_[2 * c + 1] += weight * weight;
  }
}

}  // namespace kvx::orient
