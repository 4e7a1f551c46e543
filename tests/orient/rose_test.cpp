#include "orient/rose.h"

#include <gtest/gtest.h>

namespace kvx::orient {
namespace {

// Strikes and their bins, worked by hand: bins of 10 degrees from 0, a
// strike and the strike + 180 in one bin.
TEST(Rose, BinsOfTenDegrees) {
  const struct {
    double strike;
    std::size_t bin;
  } cases[] = {
      {0.0, 0},
      {9.99, 0},
      {10.0, 1},
      {10.01, 1},
      {95.0, 9},
      {100.0, 10},
      {179.99, 17},
      {180.0, 0},
      {185.0, 0},
      {359.99, 17},
      {360.0, 0},
      {540.0, 0},
      {-0.0, 0},
      {-0.01, 17},
      {-10.0, 17},
      {-10.01, 16},
      {-170.0, 1},
      {-180.0, 0},
      {-190.0, 17},
      {-1e-20, 17},  // rounds to 180 itself: still the last bin
      {static_cast<double>(179.99f), 17},
  };
  for (const auto& c : cases) EXPECT_EQ(rose_bin(c.strike, 10.0), c.bin) << c.strike;
}

// Every width that divides 180: 180 / width bins, the first from 0, the
// last up to 180 (a hair below 180, and below 0, lands there).
TEST(Rose, EveryWidthThatDivides180) {
  for (const double width : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 9.0, 10.0, 12.0, 15.0, 18.0, 20.0, 30.0,
                             36.0, 45.0, 60.0, 90.0, 180.0}) {
    SCOPED_TRACE(width);
    const auto bins = static_cast<std::size_t>(180.0 / width);
    EXPECT_EQ(RoseCounts(width).counts().size(), bins);
    EXPECT_EQ(rose_bin(0.0, width), 0u);
    EXPECT_EQ(rose_bin(width, width), bins > 1 ? 1u : 0u);
    EXPECT_EQ(rose_bin(180.0 - width / 2.0, width), bins - 1);
    EXPECT_EQ(rose_bin(179.999, width), bins - 1);
    EXPECT_EQ(rose_bin(-0.001, width), bins - 1);
  }
}

TEST(Rose, OtherWidthsAndCounts) {
  EXPECT_EQ(rose_bin(29.99, 30.0), 0u);
  EXPECT_EQ(rose_bin(30.0, 30.0), 1u);
  EXPECT_EQ(rose_bin(-1.0, 30.0), 5u);
  EXPECT_EQ(rose_bin(15.0, 5.0), 3u);

  RoseCounts rose;
  ASSERT_EQ(rose.counts().size(), 18u);
  EXPECT_EQ(rose.most(), 0);
  for (double s : {5.0, 185.0, -175.0, 15.0, 359.0}) rose.add(s);
  EXPECT_EQ(rose.counts()[0], 3);
  EXPECT_EQ(rose.counts()[1], 1);
  EXPECT_EQ(rose.counts()[17], 1);
  EXPECT_EQ(rose.most(), 3);
}

// Planes dipping less than the least dip are left out of the bins and
// counted apart; a dip equal to it is kept.
TEST(Rose, ShallowPlanesLeftOut) {
  RoseCounts rose(30.0, 20.0);
  ASSERT_EQ(rose.counts().size(), 6u);
  rose.add(10.0, 19.9);
  rose.add(10.0, 20.0);
  rose.add(200.0, 45.0);
  rose.add(95.0, 0.0);
  rose.add(95.0, 90.0);
  EXPECT_EQ(rose.counts(), (std::vector<std::int64_t>{2, 0, 0, 1, 0, 0}));
  EXPECT_EQ(rose.left_out(), 2);
  EXPECT_EQ(rose.total(), 3);
  EXPECT_EQ(rose.min_dip(), 20.0);
}

// The rings at round counts, at most three, up to the largest petal.
TEST(Rose, RingsAtRoundCounts) {
  const struct {
    std::int64_t most;
    std::vector<std::int64_t> rings;
  } cases[] = {
      {0, {}},        {1, {1}},           {3, {1, 2, 3}},
      {4, {2, 4}},    {7, {2, 4, 6}},     {10, {5, 10}},
      {45, {20, 40}}, {61, {20, 40, 60}}, {160000, {50000, 100000, 150000}},
  };
  for (const auto& c : cases) EXPECT_EQ(rose_rings(c.most), c.rings) << c.most;
}

}  // namespace
}  // namespace kvx::orient
