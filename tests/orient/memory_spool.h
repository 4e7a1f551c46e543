// A sample's spool in memory, for the tests of what keeps every pole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "orient/pole_sample.h"

namespace kvx_test {

// Keeps poles in one flat vector, three floats each, and reads them back in order through a cursor
// that appending does not move.
class MemorySpool final : public kvx::orient::PoleSpool {
 public:
  void append(const float* poles, std::size_t count) override {
    values_.insert(values_.end(), poles, poles + 3 * count);
  }
  std::size_t read(float* buffer, std::size_t most, bool from_start) override {
    if (from_start) next_ = 0;
    // Counts whole poles, not floats: 12 values with next_ at 6 leave 2, and 0 once all are read.
    const std::size_t n = std::min(most, (values_.size() - next_) / 3);
    std::copy_n(values_.begin() + static_cast<std::ptrdiff_t>(next_), 3 * n, buffer);
    next_ += 3 * n;
    return n;
  }

 private:
  std::vector<float> values_;
  std::size_t next_ = 0;
};

inline std::unique_ptr<kvx::orient::PoleSpool> memory_spool() {
  return std::make_unique<MemorySpool>();
}

}  // namespace kvx_test
