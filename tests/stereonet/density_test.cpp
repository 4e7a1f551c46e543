#include "stereonet/density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "stereonet/axial_samples.h"

namespace kvx::stereonet {
namespace {

// Uniform directions on the lower hemisphere.
std::vector<Vec3> uniform_poles(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::vector<Vec3> out;
  while (out.size() < n) {
    Vec3 v{normal(rng), normal(rng), normal(rng)};
    v = normalized(v);
    out.push_back(v.d < 0.0 ? -v : v);
  }
  return out;
}

// Directions around an axis, spread by about `spread` degrees.
std::vector<Vec3> cluster(std::size_t n, const Vec3& axis, double spread, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, radians(spread));
  std::vector<Vec3> out;
  for (std::size_t k = 0; k < n; ++k) {
    Vec3 v = normalized({axis.e + normal(rng), axis.n + normal(rng), axis.d + normal(rng)});
    out.push_back(v.d < 0.0 ? -v : v);
  }
  return out;
}

struct Moments {
  double mean = 0.0;
  double sd = 0.0;
};
Moments inside_primitive(const DensityGrid& g) {
  double sum = 0.0;
  double sum2 = 0.0;
  int count = 0;
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      if (std::hypot(g.x(i), g.x(j)) > 1.0) continue;
      sum += g.at(i, j);
      sum2 += g.at(i, j) * g.at(i, j);
      ++count;
    }
  }
  const double mean = sum / count;
  return {mean, std::sqrt(sum2 / count - mean * mean)};
}

// For uniform poles the counts have mean 3 sigma and standard deviation 1
// sigma, whatever their number: the counting width follows n.
TEST(Kamb, UniformPolesAverageThreeSigma) {
  for (std::size_t n : {200u, 5000u, 40000u}) {
    KambDensity density;
    for (const Vec3& p : uniform_poles(n, 7)) density.add(p);
    for (Net net : {Net::equal_area, Net::equal_angle}) {
      const Moments m = inside_primitive(density.grid(net, 100));
      EXPECT_NEAR(m.mean, 3.0, 0.12) << n;
      if (n >= 5000) {
        EXPECT_NEAR(m.sd, 1.0, 0.15) << n;
      }
    }
  }
}

// The grid, which counts each pole only where it reaches, gives what the
// plain sum over all poles gives, at every node, across the primitive too.
TEST(Kamb, GridMatchesTheDirectSum) {
  for (std::size_t n : {30u, 700u, 20000u}) {
    std::vector<Vec3> poles = cluster(n / 2, pole_of_plane(40.0, 85.0), 8.0, 3);
    const std::vector<Vec3> more = cluster(n - n / 2, pole_of_plane(200.0, 20.0), 15.0, 4);
    poles.insert(poles.end(), more.begin(), more.end());
    KambDensity density;
    for (const Vec3& p : poles) density.add(p);
    for (Net net : {Net::equal_area, Net::equal_angle}) {
      const DensityGrid g = density.grid(net, 60);
      for (int j = 0; j < g.size; j += 3) {
        for (int i = 0; i < g.size; i += 3) {
          if (g.at(i, j) < 0.0) continue;
          const double direct = kamb_sigmas_at(poles, unproject(net, {g.x(i), g.x(j)}));
          // The grid leaves out weights below exp(-20) (a few 1e-5 sigma
          // here at most) and keeps the poles as binary32 vectors (a
          // relative difference of a few 1e-8).
          ASSERT_NEAR(g.at(i, j), direct, 1e-4 + 1e-7 * direct) << n << " " << i << "," << j;
        }
      }
    }
  }
}

// Beyond the poles kept one by one, the fine grid of counts stands in for
// them: the density of a tight cluster stays within a few percent.
TEST(Kamb, ManyPolesThroughTheFineGrid) {
  const std::size_t n = KambDensity::exact_capacity + 50000;
  const std::vector<Vec3> poles = cluster(n, pole_of_plane(120.0, 35.0), 3.0, 9);
  KambDensity density;
  for (const Vec3& p : poles) density.add(p);
  const DensityGrid g = density.grid(Net::equal_area, 100);
  const Point centre = project(Net::equal_area, pole_of_plane(120.0, 35.0));
  const int ci = static_cast<int>(std::lround((centre.x - g.origin) / g.spacing));
  const int cj = static_cast<int>(std::lround((centre.y - g.origin) / g.spacing));
  for (int dj = -2; dj <= 2; ++dj) {
    for (int di = -2; di <= 2; ++di) {
      const double direct =
          kamb_sigmas_at(poles, unproject(Net::equal_area, {g.x(ci + di), g.x(cj + dj)}));
      EXPECT_NEAR(g.at(ci + di, cj + dj), direct, 0.03 * direct);
    }
  }
}

TEST(Kamb, IdenticalPolesAtTheirNode) {
  // n identical vertical poles: at the centre each weighs exp(0) = 1.
  KambDensity density;
  for (int k = 0; k < 10; ++k) density.add({0, 0, 1});
  const DensityGrid g = density.grid(Net::equal_area, 40);
  const double f = 2.0 * (1.0 + 10.0 / 9.0);
  const double sigma = std::sqrt(10.0 * (f / 2.0 - 1.0)) / f;
  EXPECT_NEAR(g.at(g.size / 2, g.size / 2), 10.0 / sigma, 1e-9);
  EXPECT_NEAR(g.maximum, 10.0 / sigma, 1e-9);
}

TEST(Contours, StepKeepsTheBandsFew) {
  EXPECT_EQ(contour_step(5.0, 10), 2.0);
  EXPECT_EQ(contour_step(20.0, 10), 2.0);
  EXPECT_EQ(contour_step(21.0, 10), 4.0);
  EXPECT_EQ(contour_step(95.0, 10), 10.0);
  EXPECT_EQ(contour_step(150.0, 10), 20.0);
  EXPECT_EQ(contour_step(900.0, 10), 100.0);
}

// A cone of density around the centre: each level is one ring of the
// radius where the cone reaches it.
TEST(Contours, RingsOfACone) {
  DensityGrid g;
  g.size = 81;
  g.spacing = 2.0 / 76;
  g.origin = -1.0 - 2.0 * g.spacing;
  g.sigmas.assign(81 * 81, -1.0);
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      const double r = std::hypot(g.x(i), g.x(j));
      if (r <= 1.0) g.sigmas[static_cast<std::size_t>(j * g.size + i)] = 10.0 * (1.0 - r);
    }
  }
  g.maximum = 10.0;
  const std::vector<ContourBand> bands = contour_bands(g, 2.0);
  ASSERT_EQ(bands.size(), 5u);
  for (const ContourBand& band : bands) {
    ASSERT_EQ(band.rings.size(), 1u) << band.level;
    const double radius = 1.0 - band.level / 10.0;
    double area = 0.0;
    const std::vector<Point>& ring = band.rings[0];
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const Point& a = ring[k];
      const Point& b = ring[(k + 1) % ring.size()];
      area += a.x * b.y - b.x * a.y;
      EXPECT_NEAR(std::hypot(a.x, a.y), radius, 0.01) << band.level;
    }
    // Counter-clockwise around the higher density.
    EXPECT_NEAR(area / 2.0, kPi * radius * radius, 0.02 * kPi * radius * radius + 1e-3);
  }
}

// The expected exponential Kamb density of uniform poles, 3 (1 - exp(-f))
// sigma: 2.67 at one pole and 2.96 at ten (not the 3 sigma of many), checked
// against the mean of simulated densities at random directions.
TEST(Kamb, UniformLevelForTheActualCount) {
  EXPECT_NEAR(uniform_kamb_sigmas(1.0), 2.67, 0.005);
  EXPECT_NEAR(uniform_kamb_sigmas(10.0), 2.96, 0.005);
  EXPECT_NEAR(uniform_kamb_sigmas(1e6), 3.0, 1e-12);
  std::mt19937_64 rng(31);
  for (std::size_t n : {1u, 4u, 10u, 60u}) {
    constexpr int kTrials = 10000;
    double sum = 0.0;
    double sum2 = 0.0;
    for (int t = 0; t < kTrials; ++t) {
      const std::vector<Vec3> poles = kvx_test::uniform_axes(n, rng);
      const Vec3 x = kvx_test::uniform_axes(1, rng)[0];
      const double v = kamb_sigmas_at(poles, x);
      sum += v;
      sum2 += v * v;
    }
    const double mean = sum / kTrials;
    const double se = std::sqrt((sum2 / kTrials - mean * mean) / kTrials);
    EXPECT_NEAR(mean, uniform_kamb_sigmas(static_cast<double>(n)), 4.0 * se) << n << " poles";
  }
}

// The sample behind the density and the sets: weights are kept once one is
// not 1, before and after the poles go to the grid, and the density counts
// poles whatever their weight.
TEST(PoleSampleStore, WeightsAndCountsThroughTheGrid) {
  PoleSample sample;
  KambDensity weighted;
  KambDensity plain;
  const std::vector<Vec3> poles = uniform_poles(PoleSample::exact_capacity + 10, 17);
  double total = 0.0;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    const double w = i == 5 ? 3.0 : 1.0;
    sample.add(poles[i], w);
    weighted.add(poles[i], w);
    plain.add(poles[i]);
    total += w;
    if (i == 5) {
      double seen = 0.0;
      sample.for_each_point([&](const Vec3&, const PointTally& t) { seen += t.weight; });
      EXPECT_EQ(seen, 8.0);
      EXPECT_TRUE(sample.weighted() && sample.exact());
    }
  }
  EXPECT_FALSE(sample.exact());
  double count = 0.0;
  double weight = 0.0;
  double weight2 = 0.0;
  sample.for_each_point([&](const Vec3&, const PointTally& t) {
    count += t.count;
    weight += t.weight;
    weight2 += t.weight2;
  });
  EXPECT_EQ(count, static_cast<double>(poles.size()));
  EXPECT_EQ(weight, total);
  EXPECT_EQ(weight2, total + 6.0);  // one weight 3: 9 in place of 1
  EXPECT_EQ(weighted.grid(Net::equal_area, 60).sigmas, plain.grid(Net::equal_area, 60).sigmas);

  // Weights that start only once the poles are on the grid.
  PoleSample late;
  for (const Vec3& p : poles) late.add(p);
  late.add(poles[0], 0.5);
  weight = 0.0;
  late.for_each_point([&](const Vec3&, const PointTally& t) { weight += t.weight; });
  EXPECT_TRUE(late.weighted());
  EXPECT_EQ(weight, static_cast<double>(poles.size()) + 0.5);
}

// True when p lies inside the ring (even-odd rule).
bool inside_ring(const std::vector<Point>& ring, Point p) {
  bool in = false;
  for (std::size_t k = 0, m = ring.size() - 1; k < ring.size(); m = k++) {
    const Point& a = ring[k];
    const Point& b = ring[m];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      in = !in;
    }
  }
  return in;
}

// A saddle: the middle cell of a 4 x 4 grid has its lower-left and
// upper-right corners at 10, the other two at 0, everything round it 0. The
// mean of its corners (5) decides: at level 4 the middle is in, the two high
// corners are joined through it, one ring holding the middle; at level 8 it
// is out, two rings, one round each high corner, the middle in neither.
TEST(Contours, SaddleJoinsByTheMeanOfItsCorners) {
  DensityGrid g;
  g.size = 4;
  g.spacing = 1.0;
  g.origin = 0.0;
  g.sigmas.assign(16, 0.0);
  g.sigmas[1 * 4 + 1] = 10.0;  // (1, 1)
  g.sigmas[2 * 4 + 2] = 10.0;  // (2, 2)
  g.maximum = 10.0;
  const std::vector<ContourBand> bands = contour_bands(g, 4.0);
  ASSERT_EQ(bands.size(), 2u);
  const Point middle{1.5, 1.5};

  EXPECT_EQ(bands[0].level, 4.0);
  ASSERT_EQ(bands[0].rings.size(), 1u);
  EXPECT_TRUE(inside_ring(bands[0].rings[0], middle));
  EXPECT_TRUE(inside_ring(bands[0].rings[0], {1.0, 1.0}));
  EXPECT_TRUE(inside_ring(bands[0].rings[0], {2.0, 2.0}));

  EXPECT_EQ(bands[1].level, 8.0);
  ASSERT_EQ(bands[1].rings.size(), 2u);
  for (const std::vector<Point>& ring : bands[1].rings) {
    EXPECT_FALSE(inside_ring(ring, middle));
    EXPECT_NE(inside_ring(ring, {1.0, 1.0}), inside_ring(ring, {2.0, 2.0}));
  }
}

}  // namespace
}  // namespace kvx::stereonet
