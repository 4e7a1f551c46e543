/*
 * Folds each strike onto a half turn to find its bin; the constructor and rose_bin share one
 * rounded bin count, so counts_ has a place for the last bin.
 */
#include "stereonet/rose.h"

#include <algorithm>
#include <cmath>

namespace kvx::stereonet {

namespace {

std::size_t bin_count(double width) { return static_cast<std::size_t>(std::lround(180.0 / width)); }

}  // namespace

std::size_t rose_bin(double strike, double width) {
  // With width 10, a strike of -5 becomes 175 and falls in bin 17, the last.
  double s = std::fmod(strike, 180.0);
  if (s < 0.0) s += 180.0;  // may round up to 180 itself: the last bin
  return std::min(bin_count(width) - 1, static_cast<std::size_t>(s / width));
}

RoseCounts::RoseCounts(double width) : width_(width), counts_(bin_count(width), 0) {}

std::int64_t RoseCounts::most() const {
  return counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
}

}  // namespace kvx::stereonet
