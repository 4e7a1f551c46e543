// The rose of the strikes: counts of strikes in bins of equal width over 0
// to 180 degrees, a strike and the strike + 180 being one direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx::stereonet {

// The bin of a strike (any number of degrees, negative too) among bins of
// `width` degrees from 0: the strike is taken modulo 180, [0, width) is bin
// 0, and a strike a hair below a multiple of 180 stays in the last bin.
// width divides 180.
std::size_t rose_bin(double strike, double width);

class RoseCounts {
 public:
  explicit RoseCounts(double width = 10.0);

  void add(double strike) { ++counts_[rose_bin(strike, width_)]; }

  double width() const { return width_; }
  const std::vector<std::int64_t>& counts() const { return counts_; }
  // The largest count (0 when no strike was added).
  std::int64_t most() const;

 private:
  double width_;
  std::vector<std::int64_t> counts_;
};

}  // namespace kvx::stereonet
