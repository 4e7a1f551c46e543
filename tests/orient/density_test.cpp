#include "orient/density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/contours.h"
#include "orient/density_reference.h"
#include "orient/memory_spool.h"

namespace kvx::orient {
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
// sigma, whatever their number: the counting width follows n. Kamb's cone
// the same (its sigma is the binomial one); Schmidt's circle holds 1% of
// the poles on average.
TEST(Kamb, UniformPolesAverageThreeSigma) {
  const struct {
    ContourMethod method;
    double mean;
    double tolerance;
  } methods[] = {{ContourMethod::exp_kamb, 3.0, 0.12},
                 {ContourMethod::kamb, 3.0, 0.12},
                 {ContourMethod::schmidt, 1.0, 0.04}};
  for (std::size_t n : {200u, 5000u, 40000u}) {
    PoleDensity density;
    for (const Vec3& p : uniform_poles(n, 7)) density.add(p);
    for (const auto& m : methods) {
      for (Net net : {Net::equal_area, Net::equal_angle}) {
        const Moments moments = inside_primitive(density.grid(net, 100, m.method));
        EXPECT_NEAR(moments.mean, m.mean, m.tolerance) << n << " " << static_cast<int>(m.method);
        if (n >= 5000 && m.method != ContourMethod::schmidt) {
          EXPECT_NEAR(moments.sd, 1.0, 0.15) << n << " " << static_cast<int>(m.method);
        }
      }
    }
  }
}

// Kamb's cone and Schmidt's circle, counted by hand. The node at the
// centre of the net looks straight down.
TEST(Counting, KambAndSchmidtByHand) {
  const Vec3 down{0, 0, 1};
  const Vec3 north60{0, std::sin(radians(60)), std::cos(radians(60))};
  const Vec3 east80{std::sin(radians(80)), 0, std::cos(radians(80))};
  // Kamb, 3 poles: the cone's area is 9 / 12 of the hemisphere, cos t =
  // 0.25 (t = 75.5 degrees), sigma = sqrt(3 x 0.75 x 0.25) = 0.75.
  const std::vector<Vec3> three = {down, north60, east80};
  const struct {
    Vec3 at;
    double sigmas;
  } kamb[] = {
      {down, 2.0 / 0.75},       // 0 and 60 degrees away, not 80
      {north60, 2.0 / 0.75},    // itself, the vertical one 60 away; east80 85 away
      {{1, 0, 0}, 1.0 / 0.75},  // east80 10 degrees away, the others 90
      {-east80, 1.0 / 0.75},    // an axis: its own opposite
  };
  for (const auto& k : kamb) {
    EXPECT_NEAR(kvx_test::density_reference(ContourMethod::kamb, three, k.at), k.sigmas, 1e-12);
  }
  // Schmidt, 4 poles: two vertical, one 5 degrees off it, one 10 degrees
  // off; the circle reaches 8.1 degrees, each pole is 25%.
  const Vec3 north5{0, std::sin(radians(5)), std::cos(radians(5))};
  const Vec3 east10{std::sin(radians(10)), 0, std::cos(radians(10))};
  const std::vector<Vec3> four = {down, down, north5, east10};
  EXPECT_NEAR(kvx_test::density_reference(ContourMethod::schmidt, four, down), 75.0, 1e-12);
  EXPECT_NEAR(kvx_test::density_reference(ContourMethod::schmidt, four, east10), 25.0,
              1e-12);  // 11.2 to north5
  EXPECT_NEAR(kvx_test::density_reference(ContourMethod::schmidt, four, north5), 75.0, 1e-12);

  // The grid's centre node counts the same.
  for (const auto& [method, poles, expected] : {std::tuple{ContourMethod::kamb, three, 2.0 / 0.75},
                                                std::tuple{ContourMethod::schmidt, four, 75.0}}) {
    PoleDensity density;
    for (const Vec3& p : poles) density.add(p);
    const DensityGrid g = density.grid(Net::equal_area, 40, method);
    ASSERT_EQ(g.x(g.size / 2), 0.0);
    EXPECT_NEAR(g.at(g.size / 2, g.size / 2), expected, 1e-12) << static_cast<int>(method);
  }
  EXPECT_EQ(uniform_density(ContourMethod::kamb, 3), 3.0);
  EXPECT_EQ(uniform_density(ContourMethod::schmidt, 3), 1.0);
}

// The grid, which counts each pole only where it reaches, gives what the
// plain sum over all poles gives, at every node, across the primitive too.
// The counts span a reach over 60 degrees (30 poles), one whose ends may
// reach round to the whole net (250), and narrower ones; the steep planes'
// poles lie by the primitive, where both ends reach the nodes.
TEST(Kamb, GridMatchesTheDirectSum) {
  for (std::size_t n : {30u, 250u, 700u, 2000u, 20000u}) {
    std::vector<Vec3> poles = cluster(n / 2, pole_of_plane(40.0, 85.0), 8.0, 3);
    const std::vector<Vec3> more = cluster(n - n / 2, pole_of_plane(200.0, 20.0), 15.0, 4);
    poles.insert(poles.end(), more.begin(), more.end());
    PoleDensity density;
    for (const Vec3& p : poles) density.add(p);
    for (Net net : {Net::equal_area, Net::equal_angle}) {
      const DensityGrid g = density.grid(net, 60);
      for (int j = 0; j < g.size; j += 2) {
        for (int i = 0; i < g.size; i += 2) {
          if (g.at(i, j) < 0.0) continue;
          const double direct = kvx_test::kamb_sigmas_at(poles, unproject(net, {g.x(i), g.x(j)}));
          // The grid leaves out weights below exp(-20) (a few 1e-5 sigma
          // here at most) and keeps the poles as binary32 vectors (a
          // relative difference of a few 1e-8).
          ASSERT_NEAR(g.at(i, j), direct, 1e-4 + 1e-7 * direct) << n << " " << i << "," << j;
        }
      }
    }
  }
}

// A survey's poles: three sets of about 3, 7 and 11 degrees' spread and a
// tenth spread uniformly.
std::vector<Vec3> survey(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit;
  std::normal_distribution<double> normal;
  const Vec3 sets[3] = {pole_of_plane(40, 78), pole_of_plane(128, 62), pole_of_plane(285, 18)};
  const double spread[3] = {0.05, 0.12, 0.2};
  std::vector<Vec3> poles;
  poles.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double u = unit(rng);
    Vec3 v;
    if (u < 0.9) {
      const int s = u < 0.4 ? 0 : u < 0.7 ? 1 : 2;
      const Vec3& m = sets[s];
      v = normalized({m.e + spread[s] * normal(rng), m.n + spread[s] * normal(rng),
                      m.d + spread[s] * normal(rng)});
    } else {
      v = normalized({normal(rng), normal(rng), normal(rng)});
    }
    poles.push_back(v.d < 0.0 ? -v : v);
  }
  return poles;
}

// Beyond the poles kept in memory the density's sample keeps every pole in
// its spool, visited in order, also after more poles came once it was read;
// its cells stay for the sets. A plain sample keeps only cells.
TEST(PoleSampleStore, EveryPoleBackFromTheSpool) {
  const std::vector<Vec3> poles = uniform_poles(PoleSample::exact_capacity + 20, 23);
  PoleSample spooled(kvx_test::memory_spool());
  PoleSample plain;
  auto expect_all = [&](std::size_t count) {
    std::size_t k = 0;
    spooled.for_each_pole([&](const Vec3& v) {
      ASSERT_LT(k, count);
      EXPECT_NEAR(dot(v, poles[k]), 1.0, 1e-12) << k;
      ++k;
    });
    EXPECT_EQ(k, count);
  };
  for (std::size_t k = 0; k + 10 < poles.size(); ++k) {
    spooled.add(poles[k]);
    plain.add(poles[k]);
  }
  EXPECT_FALSE(spooled.exact());
  EXPECT_TRUE(spooled.every_pole());
  EXPECT_FALSE(plain.every_pole());
  expect_all(poles.size() - 10);
  for (std::size_t k = poles.size() - 10; k < poles.size(); ++k) spooled.add(poles[k]);
  expect_all(poles.size());
  double cells = 0.0;
  spooled.for_each_point([&](const Vec3&, const PointTally& t) { cells += t.count; });
  EXPECT_EQ(cells, static_cast<double>(poles.size()));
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

// The level of the highest band whose region holds p (-1 for none).
double band_at(const std::vector<ContourBand>& bands, Point p) {
  double level = -1.0;
  for (const ContourBand& band : bands) {
    bool in = false;
    for (const std::vector<Point>& ring : band.rings) in = in != inside_ring(ring, p);
    if (in) level = band.level;
  }
  return level;
}

// A million poles, far beyond those kept in memory: the density the
// picture's grid holds at a few hundred of its nodes (spread over the net
// and crowded round the sets) against the exponential Kamb density summed
// over every pole there, and the band the contours draw at each of those
// nodes against the levels round the exact density, within 0.25 sigma.
// (Between the nodes the contours interpolate: the counting kernel, 0.12
// degrees wide here, is far narrower than the picture can show.)
TEST(Kamb, AMillionPolesAtTheGridNodes) {
  const std::size_t n = 1'000'000;
  const std::vector<Vec3> poles = survey(n, 11);
  PoleDensity density(kvx_test::memory_spool());
  for (const Vec3& p : poles) density.add(p);
  ASSERT_FALSE(density.sample().exact());
  // The grid of the default page, 174 mm wide: 206 cells across the net.
  const DensityGrid g = density.grid(Net::equal_area, 206);
  const std::vector<double> levels = stepped_levels(2.0, contour_step(g.maximum, 10), g.maximum);
  const std::vector<ContourBand> bands = contour_bands(g, levels);

  std::vector<std::pair<int, int>> nodes;
  for (int j = 0; j < g.size; j += 23) {
    for (int i = 0; i < g.size; i += 19) {
      if (std::hypot(g.x(i), g.x(j)) <= 1.0) nodes.emplace_back(i, j);
    }
  }
  for (const StrikeDip& set : {StrikeDip{40, 78}, StrikeDip{128, 62}, StrikeDip{285, 18}}) {
    const Point c = project(Net::equal_area, pole_of_plane(set.strike, set.dip));
    const int ci = static_cast<int>(std::lround((c.x - g.origin) / g.spacing));
    const int cj = static_cast<int>(std::lround((c.y - g.origin) / g.spacing));
    for (int dj = -12; dj <= 12; dj += 3) {
      for (int di = -12; di <= 12; di += 3) {
        if (std::hypot(g.x(ci + di), g.x(cj + dj)) <= 1.0) nodes.emplace_back(ci + di, cj + dj);
      }
    }
  }
  ASSERT_GT(nodes.size(), 300u);

  const double f = 2.0 * (1.0 + static_cast<double>(n) / 9.0);
  const double sigma = std::sqrt(static_cast<double>(n) * (f / 2.0 - 1.0)) / f;
  // The poles' components side by side, for a plain fast loop; a pole
  // farther than exp(-40) of a weight is passed over.
  std::vector<double> e(n), no(n), d(n);
  for (std::size_t k = 0; k < n; ++k) {
    e[k] = poles[k].e;
    no[k] = poles[k].n;
    d[k] = poles[k].d;
  }
  const double near = 1.0 - 40.0 / f;
  double worst = 0.0;
  double squares = 0.0;
  double highest = 0.0;
  for (const auto& [i, j] : nodes) {
    const Vec3 x = unproject(Net::equal_area, {g.x(i), g.x(j)});
    double sum = 0.0;
    const double* pe = e.data();
    const double* pn = no.data();
    const double* pd = d.data();
    for (std::size_t k = 0; k < n; ++k) {
      const double c = std::fabs(x.e * pe[k] + x.n * pn[k] + x.d * pd[k]);
      if (c > near) sum += std::exp(f * (c - 1.0));
    }
    const double exact = sum / sigma;
    highest = std::max(highest, exact);
    worst = std::max(worst, std::fabs(g.at(i, j) - exact));
    squares += (g.at(i, j) - exact) * (g.at(i, j) - exact);
    // The band drawn there: the exact density lies between its level and
    // the next.
    const double drawn = band_at(bands, {g.x(i), g.x(j)});
    const auto next = std::upper_bound(levels.begin(), levels.end(), drawn);
    EXPECT_GE(exact, drawn - 0.25) << i << "," << j;
    if (next != levels.end()) {
      EXPECT_LT(exact, *next + 0.25) << i << "," << j;
    }
  }
  EXPECT_LT(worst, 0.25);
  EXPECT_GT(highest, 100.0);  // the sets' cores were among the nodes
  // The errors, for the guide (--gtest_output=xml:FILE keeps them).
  RecordProperty("nodes", static_cast<int>(nodes.size()));
  RecordProperty("max_error_sigma", std::to_string(worst));
  RecordProperty("rms_error_sigma",
                 std::to_string(std::sqrt(squares / static_cast<double>(nodes.size()))));
}

TEST(Kamb, IdenticalPolesAtTheirNode) {
  // n identical vertical poles: at the centre each weighs exp(0) = 1.
  PoleDensity density;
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
  EXPECT_EQ(percent_step(7.0, 10), 1.0);
  EXPECT_EQ(percent_step(15.0, 10), 2.0);
  EXPECT_EQ(percent_step(45.0, 10), 5.0);
  EXPECT_EQ(percent_step(101.0, 10), 20.0);
  EXPECT_EQ(stepped_levels(2.0, 4.0, 13.9), (std::vector<double>{2.0, 6.0, 10.0}));
  EXPECT_EQ(stepped_levels(2.0, 4.0, 14.0), (std::vector<double>{2.0, 6.0, 10.0, 14.0}));
  EXPECT_TRUE(stepped_levels(2.0, 4.0, 1.9).empty());
}

// A cone of density around the centre: each level is one ring of the
// radius where the cone reaches it.
TEST(Contours, RingsOfACone) {
  DensityGrid g;
  g.size = 81;
  g.spacing = 2.0 / 76;
  g.origin = -1.0 - 2.0 * g.spacing;
  g.values.assign(81 * 81, -1.0);
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      const double r = std::hypot(g.x(i), g.x(j));
      if (r <= 1.0) g.values[static_cast<std::size_t>(j * g.size + i)] = 10.0 * (1.0 - r);
    }
  }
  g.maximum = 10.0;
  const std::vector<ContourBand> bands = contour_bands(g, {2.0, 4.0, 6.0, 8.0, 10.0, 12.0});
  ASSERT_EQ(bands.size(), 6u);
  EXPECT_TRUE(bands.back().rings.empty());  // above the maximum
  for (std::size_t b = 0; b < 5; ++b) {
    const ContourBand& band = bands[b];
    ASSERT_EQ(band.rings.size(), 1u) << band.level;
    const double radius = 1.0 - band.level / 10.0;
    double area = 0.0;
    const std::vector<Point>& ring = band.rings[0];
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const Point& a = ring[k];
      const Point& next = ring[(k + 1) % ring.size()];
      area += a.x * next.y - next.x * a.y;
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
      const double v = kvx_test::kamb_sigmas_at(poles, x);
      sum += v;
      sum2 += v * v;
    }
    const double mean = sum / kTrials;
    const double se = std::sqrt((sum2 / kTrials - mean * mean) / kTrials);
    EXPECT_NEAR(mean, uniform_kamb_sigmas(static_cast<double>(n)), 4.0 * se) << n << " poles";
  }
}

// The sample behind the density and the sets: weights are kept once one is
// not 1, before and after the poles go to the grid; the density takes the
// weights scaled to the number of poles, so equal weights of any size give
// one density.
TEST(PoleSampleStore, WeightsAndCountsThroughTheGrid) {
  PoleSample sample;
  PoleDensity weighted(kvx_test::memory_spool());
  PoleDensity plain(kvx_test::memory_spool());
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
  PoleDensity thrice(kvx_test::memory_spool());
  PoleDensity half(kvx_test::memory_spool());
  for (const Vec3& p : poles) {
    thrice.add(p, 3.0);
    half.add(p, 0.5);
  }
  const std::vector<double> a = thrice.grid(Net::equal_area, 60).values;
  const std::vector<double> b = half.grid(Net::equal_area, 60).values;
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-9 * (1.0 + a[k]));
  EXPECT_NE(weighted.grid(Net::equal_area, 60).values, thrice.grid(Net::equal_area, 60).values);

  // Weights that start only once the poles are on the grid.
  PoleSample late;
  for (const Vec3& p : poles) late.add(p);
  late.add(poles[0], 0.5);
  weight = 0.0;
  late.for_each_point([&](const Vec3&, const PointTally& t) { weight += t.weight; });
  EXPECT_TRUE(late.weighted());
  EXPECT_EQ(weight, static_cast<double>(poles.size()) + 0.5);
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
  g.values.assign(16, 0.0);
  g.values[1 * 4 + 1] = 10.0;  // (1, 1)
  g.values[2 * 4 + 2] = 10.0;  // (2, 2)
  g.maximum = 10.0;
  const std::vector<ContourBand> bands = contour_bands(g, {4.0, 8.0});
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
}  // namespace kvx::orient
