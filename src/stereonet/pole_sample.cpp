#include "stereonet/pole_sample.h"

#include <algorithm>
#include <cmath>

namespace kvx::stereonet {

void PoleSample::add(const Vec3& pole, double weight) {
  ++count_;
  if (weight != 1.0 && !weighted_) start_weights();
  if (!histogram_ && exact_.size() < 3 * exact_capacity) {
    exact_.push_back(static_cast<float>(pole.e));
    exact_.push_back(static_cast<float>(pole.n));
    exact_.push_back(static_cast<float>(pole.d));
    if (weighted_) exact_weights_.push_back(weight);
    return;
  }
  if (!histogram_) {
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
  bin(pole, weight);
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
  for (std::size_t c = 0; c < cells; ++c) {
    cell_weights_[2 * c] = cell_weights_[2 * c + 1] = static_cast<double>(histogram_[c]);
  }
}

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

}  // namespace kvx::stereonet
