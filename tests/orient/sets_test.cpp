#include "orient/sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

using kvx_test::axial_angle;
using kvx_test::fisher_poles;
using kvx_test::uniform_axes;

PoleSample sample_of(const std::vector<Vec3>& poles) {
  PoleSample sample;
  for (const Vec3& p : poles) sample.add(p);
  return sample;
}

// Two sets built from known axes: a steep one whose poles fall on both sides
// of the primitive, and a gentle one.
struct TwoSets {
  Vec3 steep = pole_of_plane(40.0, 84.0);
  Vec3 gentle = pole_of_plane(300.0, 30.0);
  std::vector<Vec3> poles;
  std::vector<int> truth;  // 0 steep, 1 gentle
  explicit TwoSets(unsigned seed) {
    std::mt19937_64 rng(seed);
    for (const Vec3& p : fisher_poles(400, steep, 60.0, rng)) {
      poles.push_back(p);
      truth.push_back(0);
    }
    for (const Vec3& p : fisher_poles(300, gentle, 40.0, rng)) {
      poles.push_back(p);
      truth.push_back(1);
    }
  }
};

TEST(Sets, TwoSeparatedSetsFromKnownAxes) {
  const TwoSets data(41);
  const PoleSets sets = cluster_sets(sample_of(data.poles), 2);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_TRUE(sets.exact);
  EXPECT_EQ(sets.names[0], "1");  // the larger first
  EXPECT_EQ(sets.statistics[0].count, 400);
  EXPECT_EQ(sets.statistics[1].count, 300);
  // The means' errors have a root mean square of sqrt(2 / (k n)): 0.33 and
  // 0.38 degrees.
  EXPECT_LT(axial_angle(sets.statistics[0].mean_pole, data.steep), 1.0);
  EXPECT_LT(axial_angle(sets.statistics[1].mean_pole, data.gentle), 1.0);
  // k's relative standard error is about 1 / sqrt(n - 1).
  EXPECT_NEAR(sets.statistics[0].k / 60.0, 1.0, 3.0 / std::sqrt(399.0));
  EXPECT_NEAR(sets.statistics[1].k / 40.0, 1.0, 3.0 / std::sqrt(299.0));
  for (const AxialStatistics& s : sets.statistics) EXPECT_EQ(s.shape, Shape::cluster);
  for (std::size_t i = 0; i < data.poles.size(); ++i) {
    ASSERT_EQ(sets.assign(data.poles[i]), data.truth[i]) << i;
    // A pole and its opposite are one axis.
    ASSERT_EQ(sets.assign(-data.poles[i]), data.truth[i]) << i;
  }
}

void expect_same_sets(const PoleSets& a, const PoleSets& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t j = 0; j < a.size(); ++j) {
    EXPECT_EQ(a.names[j], b.names[j]);
    EXPECT_EQ(a.axes[j].e, b.axes[j].e);
    EXPECT_EQ(a.axes[j].n, b.axes[j].n);
    EXPECT_EQ(a.axes[j].d, b.axes[j].d);
    EXPECT_EQ(a.statistics[j].count, b.statistics[j].count);
    EXPECT_EQ(a.statistics[j].k, b.statistics[j].k);
    EXPECT_EQ(a.statistics[j].alpha95, b.statistics[j].alpha95);
  }
}

// Three sets and a uniform scatter: the same sets, to the last bit, whatever
// the order of the records, and on a repeated run.
TEST(Sets, SameSetsWhateverTheOrderOfTheRecords) {
  std::mt19937_64 rng(8);
  std::vector<Vec3> poles = fisher_poles(400, pole_of_plane(10.0, 75.0), 20.0, rng);
  for (const Vec3& p : fisher_poles(300, pole_of_plane(110.0, 60.0), 15.0, rng)) poles.push_back(p);
  for (const Vec3& p : fisher_poles(200, pole_of_plane(250.0, 20.0), 30.0, rng)) poles.push_back(p);
  for (const Vec3& p : uniform_axes(150, rng)) poles.push_back(p);
  const PoleSets first = cluster_sets(sample_of(poles), 3);
  ASSERT_EQ(first.size(), 3u);
  expect_same_sets(first, cluster_sets(sample_of(poles), 3));
  for (int shuffle = 0; shuffle < 3; ++shuffle) {
    std::shuffle(poles.begin(), poles.end(), rng);
    expect_same_sets(first, cluster_sets(sample_of(poles), 3));
  }
  // A pole's set is the one whose statistics counted it.
  std::vector<std::int64_t> counts(3, 0);
  for (const Vec3& p : poles) ++counts[static_cast<std::size_t>(first.assign(p))];
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(counts[j], first.statistics[j].count);
}

// A broad set of many poles and two tight sets close to each other (25
// degrees apart), far from it: each set gets a centre of its own. Started
// anywhere but at the peaks of the density, the rounds may settle with the
// broad set cut in two and the two tight ones as one.
TEST(Sets, TwoCloseTightSetsBesideABroadOne) {
  const Vec3 broad = pole_of_plane(20.0, 30.0);
  const Vec3 tight_a = pole_of_plane(200.0, 80.0);
  const Vec3 tight_b = pole_of_plane(225.0, 80.0);
  for (const unsigned seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    std::vector<Vec3> poles = fisher_poles(600, broad, 15.0, rng);
    for (const Vec3& p : fisher_poles(150, tight_a, 300.0, rng)) poles.push_back(p);
    for (const Vec3& p : fisher_poles(150, tight_b, 300.0, rng)) poles.push_back(p);
    const PoleSets sets = cluster_sets(sample_of(poles), 3);
    ASSERT_EQ(sets.size(), 3u);
    for (const Vec3& axis : {broad, tight_a, tight_b}) {
      int near = 0;
      for (const AxialStatistics& st : sets.statistics) {
        if (axial_angle(st.mean_pole, axis) < 3.0) ++near;
      }
      EXPECT_EQ(near, 1) << axis.e << " " << axis.n << " " << axis.d;
    }
  }
}

TEST(Sets, FewerDistinctDirectionsThanSets) {
  const std::vector<Vec3> poles(5, pole_of_plane(40.0, 70.0));
  const PoleSets sets = cluster_sets(sample_of(poles), 3);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets.requested, 3);
  EXPECT_EQ(sets.statistics[0].count, 5);
  EXPECT_TRUE(std::isinf(sets.statistics[0].k));
  EXPECT_EQ(cluster_sets(PoleSample(), 3).size(), 0u);
}

// Windows: a pole in two goes to the nearer axis, axially (a pole just over
// the primitive from an axis is near it); a pole in none is unassigned.
TEST(Sets, WindowsWithAnOverlapAndAnUnassignedPole) {
  const std::vector<SetWindow> windows = {{"N", 0.0, 0.0, 30.0}, {"NNE", 30.0, 0.0, 30.0}};
  struct Pole {
    double trend, plunge;
    int set;
  };
  const Pole poles[] = {
      {10.0, 0.0, 0},                    // in both, 10 degrees from N
      {20.0, 0.0, 1},                    // in both, 10 degrees from NNE
      {190.0, 5.0, 0},                   // across the primitive: 11 degrees from N as an axis
      {340.0, 10.0, 0}, {55.0, 0.0, 1},  // only in NNE
      {90.0, 45.0, -1}, {180.0, 80.0, -1},
  };
  PoleSample sample;
  std::vector<std::int64_t> counts(2, 0);
  for (const Pole& p : poles) {
    sample.add(line_direction(p.trend, p.plunge));
    if (p.set >= 0) ++counts[static_cast<std::size_t>(p.set)];
  }
  const PoleSets sets = window_sets(sample, windows);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets.names[1], "NNE");
  EXPECT_EQ(sets.unassigned, 2);
  EXPECT_EQ(sets.statistics[0].count, counts[0]);
  EXPECT_EQ(sets.statistics[1].count, counts[1]);
  for (const Pole& p : poles) {
    EXPECT_EQ(sets.assign(line_direction(p.trend, p.plunge)), p.set) << p.trend << "/" << p.plunge;
  }
}

// Beyond the sample's capacity the sets come from the cells of its fine
// grid. Against the exact statistics of the very poles each set holds: means
// within 0.05 degrees, k within 1%.
TEST(Sets, GridCellsAgainstTheExactPoles) {
  std::mt19937_64 rng(200);
  std::vector<Vec3> poles = fisher_poles(90000, pole_of_plane(35.0, 80.0), 30.0, rng);
  for (const Vec3& p : fisher_poles(60000, pole_of_plane(130.0, 55.0), 60.0, rng))
    poles.push_back(p);
  for (const Vec3& p : fisher_poles(40000, pole_of_plane(290.0, 15.0), 100.0, rng))
    poles.push_back(p);
  for (const Vec3& p : uniform_axes(10000, rng)) poles.push_back(p);
  const PoleSample sample = sample_of(poles);
  ASSERT_FALSE(sample.exact());
  for (const PoleSets& sets :
       {cluster_sets(sample, 3), window_sets(sample, {{"a", 305.0, 10.0, 20.0},
                                                      {"b", 40.0, 35.0, 20.0},
                                                      {"c", 200.0, 75.0, 15.0}})}) {
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_FALSE(sets.exact);
    EXPECT_EQ(sets.cell_degrees, PoleSample::kCellOffsetDegrees);
    std::vector<std::vector<Vec3>> members(3);
    std::int64_t unassigned = 0;
    for (const Vec3& p : poles) {
      const int j = sets.assign(p);
      if (j < 0) {
        ++unassigned;
      } else {
        members[static_cast<std::size_t>(j)].push_back(p);
      }
    }
    // Membership differs only for poles within a cell of a window's edge or
    // of the boundary between two sets.
    EXPECT_NEAR(static_cast<double>(sets.unassigned), static_cast<double>(unassigned),
                5e-3 * static_cast<double>(poles.size()));
    for (std::size_t j = 0; j < 3; ++j) {
      const AxialStatistics exact = kvx_test::statistics_of(members[j]);
      const AxialStatistics& cells = sets.statistics[j];
      EXPECT_NEAR(static_cast<double>(cells.count), static_cast<double>(exact.count),
                  5e-3 * static_cast<double>(exact.count));
      EXPECT_LT(axial_angle(cells.mean_pole, exact.mean_pole), 0.05) << sets.names[j];
      EXPECT_NEAR(cells.k / exact.k, 1.0, 0.01) << sets.names[j];
      EXPECT_EQ(cells.shape, exact.shape);
      EXPECT_FALSE(cells.exact);
    }
  }
}

}  // namespace
}  // namespace kvx::orient
