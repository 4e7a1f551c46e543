// The density at its edges: a single pole, pole counts on both sides of the
// switch between the plain sum and the sum over each pole's window, tight
// clusters on the primitive where the nets stretch most, poles on the
// border of the fine grid of counts, and the contour steps of larger
// maxima. Each is checked against the plain sum over all poles
// (kamb_sigmas_at) or against values worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/contours.h"
#include "orient/density.h"
#include "orient/density_reference.h"
#include "orient/memory_spool.h"

namespace kvx::orient {
namespace density_edges {

// n directions within about `spread` degrees of the pole of a plane.
std::vector<Vec3> tight_cluster(std::size_t n, double strike, double dip, double spread,
                                unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, radians(spread));
  const Vec3 axis = pole_of_plane(strike, dip);
  std::vector<Vec3> out;
  for (std::size_t k = 0; k < n; ++k) {
    const Vec3 v = normalized({axis.e + normal(rng), axis.n + normal(rng), axis.d + normal(rng)});
    out.push_back(v.d < 0.0 ? -v : v);
  }
  return out;
}

// Every node of the grid inside its disc agrees with the plain sum.
void expect_grid_is_the_plain_sum(const std::vector<Vec3>& poles, Net net, int cells) {
  PoleDensity density;
  for (const Vec3& p : poles) density.add(p);
  const DensityGrid g = density.grid(net, cells);
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      if (g.at(i, j) < 0.0) continue;
      const double direct = kvx_test::kamb_sigmas_at(poles, unproject(net, {g.x(i), g.x(j)}));
      // As in the test of the whole grid: weights below exp(-20) are left
      // out, and the poles are kept as binary32 vectors.
      ASSERT_NEAR(g.at(i, j), direct, 1e-4 + 1e-7 * direct)
          << poles.size() << " poles, node " << i << "," << j;
    }
  }
}

// Whether p lies inside the closed ring (crossings of a ray to the east).
bool inside_ring(const std::vector<Point>& ring, Point p) {
  bool in = false;
  for (std::size_t k = 0, prev = ring.size() - 1; k < ring.size(); prev = k++) {
    const Point& a = ring[k];
    const Point& b = ring[prev];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      in = !in;
    }
  }
  return in;
}

}  // namespace density_edges

namespace {

using density_edges::expect_grid_is_the_plain_sum;
using density_edges::tight_cluster;

// One pole: f = 2 (1 + 1/9) = 20/9, sigma = sqrt(1 (f/2 - 1)) / f = 0.15, so
// the density at the pole is 1 / 0.15 sigma and a plane plotted alone has
// its contours.
TEST(KambEdges, OnePoleHasItsDensity) {
  PoleDensity density;
  density.add({0.0, 0.0, 1.0});
  const DensityGrid g = density.grid(Net::equal_area, 40);
  EXPECT_EQ(g.poles, 1);
  EXPECT_NEAR(g.at(g.size / 2, g.size / 2), 1.0 / 0.15, 1e-9);
  EXPECT_NEAR(g.maximum, 1.0 / 0.15, 1e-9);
}

// Below about 172 poles each reaches more than 60 degrees and the plain sum
// is taken; from there on, each pole's window. Counts on both sides of the
// switch (and where the reach passes 90 degrees, near 81 poles), clusters at
// the centre and on the primitive at each side of the net, where the nets
// stretch most: the grid is the plain sum everywhere.
TEST(KambEdges, EachPoleReachesEveryNodeWithinItsReach) {
  struct Place {
    double strike, dip;
  };
  // Pole at the centre, and nearly horizontal poles to the N, E, S and W.
  const Place places[] = {{0.0, 0.0}, {90.0, 88.0}, {180.0, 88.0}, {270.0, 88.0}, {0.0, 88.0}};
  for (std::size_t n : {40u, 60u, 100u, 171u, 173u, 3000u}) {
    for (const Place& place : places) {
      const std::vector<Vec3> poles = tight_cluster(n, place.strike, place.dip, 0.5, 11);
      for (Net net : {Net::equal_area, Net::equal_angle}) {
        SCOPED_TRACE(testing::Message()
                     << n << " poles of strike " << place.strike << " dip " << place.dip
                     << (net == Net::equal_area ? " area" : " angle"));
        expect_grid_is_the_plain_sum(poles, net, 40);
      }
    }
  }
}

// Beyond the poles kept one by one: poles on the primitive due N, E, S and W,
// on the outermost rows and columns of the grid, count like any other.
TEST(KambEdges, PolesOnTheBorderOfTheFineGrid) {
  std::vector<Vec3> poles;
  const std::size_t each = PoleDensity::exact_capacity / 4 + 500;
  for (double trend : {0.0, 90.0, 180.0, 270.0}) {
    for (std::size_t k = 0; k < each; ++k) poles.push_back(line_direction(trend, 0.0));
  }
  PoleDensity density(kvx_test::memory_spool());
  for (const Vec3& p : poles) density.add(p);
  const DensityGrid g = density.grid(Net::equal_area, 100);
  for (double trend : {0.0, 90.0, 180.0, 270.0}) {
    // The node at the poles, on the primitive. Every pole is counted where
    // it lies, however many there are: the node has the plain sum. A
    // border lost or counted twice would leave nothing or twice as much.
    const Point at = project(Net::equal_area, line_direction(trend, 0.0));
    const int i = static_cast<int>(std::lround((at.x - g.origin) / g.spacing));
    const int j = static_cast<int>(std::lround((at.y - g.origin) / g.spacing));
    const double direct =
        kvx_test::kamb_sigmas_at(poles, unproject(Net::equal_area, {g.x(i), g.x(j)}));
    EXPECT_NEAR(g.at(i, j), direct, 1e-9 * direct) << trend;
  }
}

// A saddle: two high nodes on a diagonal of one cell, two low ones on the
// other, 10, 1, 8 and 1.5 counter-clockwise (then the same turned a quarter),
// their mean 5.125. A level below the mean (5) joins the high nodes through
// the middle of the cell in one ring; a level above it (6) leaves two rings,
// one round each.
TEST(ContourEdges, SaddleJoinsByTheMeanOfItsCorners) {
  const double corners[4] = {10.0, 1.0, 8.0, 1.5};
  const Point at[4] = {{1.0, 1.0}, {2.0, 1.0}, {2.0, 2.0}, {1.0, 2.0}};
  for (const int turn : {0, 1}) {
    SCOPED_TRACE(turn);
    DensityGrid g;
    g.size = 5;
    g.origin = 0.0;
    g.spacing = 1.0;
    g.values.assign(25, 0.0);
    g.maximum = 10.0;
    for (int k = 0; k < 4; ++k) {
      const Point& p = at[(k + turn) % 4];
      g.values[static_cast<std::size_t>(p.y * 5 + p.x)] = corners[k];
    }
    const Point& high_a = at[turn];
    const Point& high_b = at[(2 + turn) % 4];
    const Point& low_a = at[(1 + turn) % 4];
    const Point& low_b = at[(3 + turn) % 4];
    for (const double step : {5.0, 6.0}) {
      const std::vector<ContourBand> bands = contour_bands(g, std::vector<double>{step});
      ASSERT_FALSE(bands.empty());
      const ContourBand& band = bands[0];
      const bool joined = band.level < 5.125;
      SCOPED_TRACE(band.level);
      ASSERT_EQ(band.rings.size(), joined ? 1u : 2u);
      int around_a = 0, around_b = 0;
      for (const std::vector<Point>& ring : band.rings) {
        ASSERT_GE(ring.size(), 3u);
        around_a += density_edges::inside_ring(ring, high_a) ? 1 : 0;
        around_b += density_edges::inside_ring(ring, high_b) ? 1 : 0;
        EXPECT_FALSE(density_edges::inside_ring(ring, low_a));
        EXPECT_FALSE(density_edges::inside_ring(ring, low_b));
      }
      EXPECT_EQ(around_a, 1);
      EXPECT_EQ(around_b, 1);
    }
  }
}

// The steps 2, 4, 6, 8, 10, then 20, 50, 100, 200, 500, 1000, 2000...: the
// first with at most max_bands bands below the maximum.
TEST(ContourEdges, StepsOfLargerMaxima) {
  const struct {
    double maximum;
    int bands;
    double step;
  } cases[] = {
      {41.0, 10, 6.0},       {60.0, 10, 6.0},     {61.0, 10, 8.0},      {80.0, 10, 8.0},
      {81.0, 10, 10.0},      {201.0, 10, 50.0},   {300.0, 10, 50.0},    {501.0, 10, 100.0},
      {1500.0, 10, 200.0},   {4000.0, 10, 500.0}, {9000.0, 10, 1000.0}, {15000.0, 10, 2000.0},
      {45000.0, 10, 5000.0}, {7.0, 3, 4.0},       {250.0, 5, 50.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contour_step(c.maximum, c.bands), c.step) << c.maximum << " " << c.bands;
  }
}

}  // namespace
}  // namespace kvx::orient
