#include "plot/store/spool_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvx::plot {
namespace {

// Every pole appended comes back in order, from the start, also when more
// were appended after a read (they go to the end, not over what was read).
TEST(SpoolFile, PolesBackInOrderAfterAppendsBetweenReads) {
  const auto spool = make_spool_file();
  std::vector<float> values;
  auto append = [&](std::size_t count) {
    std::vector<float> block;
    for (std::size_t k = 0; k < 3 * count; ++k)
      block.push_back(static_cast<float>(values.size() + k));
    spool->append(block.data(), count);
    values.insert(values.end(), block.begin(), block.end());
  };
  auto read_all = [&] {
    std::vector<float> back;
    std::vector<float> buffer(3 * 1000);
    for (std::size_t n = spool->read(buffer.data(), 1000, true); n > 0;
         n = spool->read(buffer.data(), 1000, false)) {
      back.insert(back.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(3 * n));
    }
    return back;
  };
  float one[3];
  EXPECT_EQ(spool->read(one, 1, true), 0u);  // nothing yet, no file made
  append(4500);
  EXPECT_EQ(read_all(), values);
  append(3);
  EXPECT_EQ(read_all(), values);
}

}  // namespace
}  // namespace kvx::plot
