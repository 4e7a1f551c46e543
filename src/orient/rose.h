// The rose of the strikes: counts of strikes in bins of equal width over 0
// to 180 degrees, a strike and the strike + 180 being one direction; the
// rings of its panel at round counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx::orient {

// The bin of a strike (any number of degrees, negative too) among bins of
// `width` degrees from 0: the strike is taken modulo 180, [0, width) is bin
// 0, and a strike a hair below a multiple of 180 stays in the last bin.
// width divides 180.
std::size_t rose_bin(double strike, double width);

class RoseCounts {
 public:
  // Planes dipping less than min_dip degrees are left out (counted apart):
  // the strike of a shallow plane says little of its attitude.
  explicit RoseCounts(double width = 10.0, double min_dip = 0.0);

  void add(double strike) { ++counts_[rose_bin(strike, width_)]; }
  void add(double strike, double dip) {
    if (dip < min_dip_) {
      ++left_out_;
    } else {
      add(strike);
    }
  }

  double width() const { return width_; }
  double min_dip() const { return min_dip_; }
  std::int64_t left_out() const { return left_out_; }
  // The strikes counted.
  std::int64_t total() const;
  const std::vector<std::int64_t>& counts() const { return counts_; }
  // The largest count (0 when no strike was added).
  std::int64_t most() const;

 private:
  double width_;
  double min_dip_;
  std::int64_t left_out_ = 0;
  std::vector<std::int64_t> counts_;
};

// The counts of the rose panel's rings: the multiples of the smallest round
// step (1, 2, 5, 10, 20, 50...) that leaves at most three, up to the
// largest count.
std::vector<std::int64_t> rose_rings(std::int64_t most);

}  // namespace kvx::orient
