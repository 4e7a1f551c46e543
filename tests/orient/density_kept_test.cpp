// Grids worked out together in one pass over the poles (keep_grids) are
// the grids worked out one at a time, to the bit: with the few poles whose
// kernel reaches most of the net, with poles kept in memory and with poles
// beyond them in the spool, weighted too, on both nets and several sizes,
// with poles on and near the primitive (where both ends of an axis count).
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "orient/density.h"
#include "orient/memory_spool.h"

namespace kvx::orient {
namespace {

// Two clusters, one of them about a horizontal axis, and a scatter.
std::vector<Vec3> kept_grid_poles(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> unit;
  const Vec3 centres[2] = {pole_of_plane(40.0, 70.0), pole_of_plane(300.0, 90.0)};
  std::vector<Vec3> out;
  out.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double u = unit(rng);
    Vec3 v;
    if (u < 0.8) {
      const Vec3& c = centres[u < 0.4 ? 0 : 1];
      v = normalized(
          {c.e + 0.05 * normal(rng), c.n + 0.05 * normal(rng), c.d + 0.05 * normal(rng)});
    } else {
      v = normalized({normal(rng), normal(rng), normal(rng)});
    }
    out.push_back(v.d < 0.0 ? -v : v);
  }
  return out;
}

void expect_same_grid(const DensityGrid& kept, const DensityGrid& alone, const char* what) {
  ASSERT_EQ(kept.size, alone.size) << what;
  EXPECT_EQ(kept.origin, alone.origin) << what;
  EXPECT_EQ(kept.spacing, alone.spacing) << what;
  EXPECT_EQ(kept.poles, alone.poles) << what;
  EXPECT_EQ(kept.maximum, alone.maximum) << what;
  std::size_t differ = 0;
  for (std::size_t k = 0; k < kept.values.size(); ++k) differ += kept.values[k] != alone.values[k];
  EXPECT_EQ(differ, 0u) << what;
}

TEST(KeptGrids, TheGridsOneAtATimeToTheBit) {
  const std::array<PoleDensity::GridAsked, 4> asked{{{Net::equal_area, 240},
                                                     {Net::equal_area, 90},
                                                     {Net::equal_angle, 120},
                                                     {Net::equal_area, 37}}};
  struct Case {
    std::size_t n;
    bool weighted;
    const char* what;
  };
  // 40 poles reach most of the net (the kernel's reach over 60 degrees);
  // 5,000 are kept in memory; 130,000 go beyond into the spool.
  for (const Case& c : {Case{40, false, "40 poles"}, Case{5000, false, "5,000 poles"},
                        Case{5000, true, "5,000 weighted"},
                        Case{PoleSample::exact_capacity + 30000, false, "130,000 poles"}}) {
    const std::vector<Vec3> poles = kept_grid_poles(c.n, 11);
    PoleDensity together(kvx_test::memory_spool());
    PoleDensity alone(kvx_test::memory_spool());
    for (std::size_t k = 0; k < poles.size(); ++k) {
      const double w = c.weighted ? 0.5 + static_cast<double>(k % 5) : 1.0;
      together.add(poles[k], w);
      alone.add(poles[k], w);
    }
    together.keep_grids(asked);
    for (const PoleDensity::GridAsked& a : asked) {
      SCOPED_TRACE(c.what);
      expect_same_grid(together.grid(a.net, a.cells), alone.grid(a.net, a.cells), "kept");
    }
    // A grid not kept, and another method, are worked out as ever.
    expect_same_grid(together.grid(Net::equal_angle, 90), alone.grid(Net::equal_angle, 90),
                     "not kept");
    expect_same_grid(together.grid(Net::equal_area, 90, ContourMethod::kamb),
                     alone.grid(Net::equal_area, 90, ContourMethod::kamb), "Kamb");
  }
}

// A pole added after the grids were kept counts: the grids are worked out
// again from all the poles.
TEST(KeptGrids, APoleAddedAfterwardsCounts) {
  const std::vector<Vec3> poles = kept_grid_poles(300, 5);
  PoleDensity density;
  PoleDensity all;
  for (const Vec3& p : poles) {
    density.add(p);
    all.add(p);
  }
  const std::array<PoleDensity::GridAsked, 2> asked{{{Net::equal_area, 60}, {Net::equal_area, 30}}};
  density.keep_grids(asked);
  const DensityGrid before = density.grid(Net::equal_area, 60);
  density.add(pole_of_plane(120.0, 10.0));
  all.add(pole_of_plane(120.0, 10.0));
  const DensityGrid after = density.grid(Net::equal_area, 60);
  EXPECT_EQ(after.poles, 301);
  EXPECT_NE(after.maximum, before.maximum);
  expect_same_grid(after, all.grid(Net::equal_area, 60), "after");
}

// Kept grids of no poles are empty grids, as grid() gives them.
TEST(KeptGrids, NoPoles) {
  PoleDensity density;
  const std::array<PoleDensity::GridAsked, 1> asked{{{Net::equal_area, 50}}};
  density.keep_grids(asked);
  expect_same_grid(density.grid(Net::equal_area, 50), PoleDensity().grid(Net::equal_area, 50),
                   "none");
}

}  // namespace
}  // namespace kvx::orient
