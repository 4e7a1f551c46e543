// The reader of SVG path data the tests of the pictures rely on.
#include "plot/path_check.h"

#include <gtest/gtest.h>

namespace kvx_test {
namespace {

// The path reader the tests rely on: SVG's grammar, the current point
// followed through relative commands.
TEST(PathCheck, GrammarAndCurrentPoint) {
  for (const char* bad : {"", "  ", "L1 2", "M78 78lz", "M1 2c1 2 3 4 5", "M1 2A1 1 0 2 1 3 4",
                          "M1 2L3", "M1 2Q", "M1..2 3", "M1 2x", "M1e 2"}) {
    EXPECT_FALSE(check_path(bad).ok) << bad;
  }
  const PathCheck p = check_path("M10 20l1-2 3,4zm1 1H5v-1.5e1 c0 0 0 0 4 0L1 1 2 2");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.subpaths.size(), 2u);
  EXPECT_TRUE(p.closed[0]);
  EXPECT_FALSE(p.closed[1]);
  ASSERT_EQ(p.subpaths[0].size(), 3u);
  EXPECT_EQ(p.subpaths[0][2].x, 14.0);
  EXPECT_EQ(p.subpaths[0][2].y, 22.0);
  // After z the current point is the subpath's start: m1 1 goes to (11, 21).
  const auto& q = p.subpaths[1];
  ASSERT_EQ(q.size(), 9u);  // start, H, v, three inside the curve and its end, two L
  EXPECT_EQ(q[0].x, 11.0);
  EXPECT_EQ(q[1].x, 5.0);
  EXPECT_EQ(q[2].y, 6.0);
  EXPECT_EQ(q[4].x, 5.5);  // the curve's middle: (5 7/8 + 9 / 8)
  EXPECT_EQ(q[6].x, 9.0);
  EXPECT_EQ(q[8].y, 2.0);
}

}  // namespace
}  // namespace kvx_test
