/*
 * Folds strikes onto a half circle of bins and picks round ring counts. The counts vector and
 * rose_bin take their size from the same rounding, so a finite strike's index fits the vector.
 */
#include "orient/rose.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

namespace {

// Rounded because truncating a quotient just under a whole number would lose a bin.
std::size_t bin_count(double width) { return static_cast<std::size_t>(std::lround(180.0 / width)); }

}  // namespace

std::size_t rose_bin(double strike, double width) {
  double s = std::fmod(strike, 180.0);
  if (s < 0.0) s += 180.0;  // may round up to 180 itself: the last bin
  return std::min(bin_count(width) - 1, static_cast<std::size_t>(s / width));
}

RoseCounts::RoseCounts(double width, double min_dip)
    : width_(width), min_dip_(min_dip), counts_(bin_count(width), 0) {}

std::int64_t RoseCounts::most() const {
  return counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
}

std::int64_t RoseCounts::total() const {
  std::int64_t sum = 0;
  for (std::int64_t c : counts_) sum += c;
  return sum;
}

std::vector<std::int64_t> rose_rings(std::int64_t most) {
  std::vector<std::int64_t> rings;
  if (most <= 0) return rings;
  // The smallest round step that leaves at most three rings.
  std::int64_t step = 1;
  for (std::int64_t decade = 1;; decade *= 10) {
    bool found = false;
    for (std::int64_t m : {1, 2, 5}) {
      // The integer quotient is the number of rings: for 17, steps 1, 2 and 5 give 17, 8 and 3, so
      // rings 5, 10, 15.
      if (most / (m * decade) <= 3) {
        step = m * decade;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  for (std::int64_t c = step; c <= most; c += step) rings.push_back(c);
  return rings;
}

}  // namespace kvx::orient
