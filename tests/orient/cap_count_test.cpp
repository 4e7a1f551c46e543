// The poles in a cone counted from rings against the plain count, each pole
// tested (|x . p| >= cut, as the density's grid tests it): equal, pole for
// pole, for poles anywhere and for directions anywhere, poles placed a
// hair either side of a cone's edge, identical poles, the vertical and the
// horizontal; in parts of rings; and the Schmidt grid of many poles at its
// nodes.
#include "orient/cap_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/density.h"
#include "orient/memory_spool.h"

namespace kvx::orient {
namespace {

double plain_count(const std::vector<Vec3>& poles, const Vec3& x, double cut) {
  double n = 0.0;
  for (const Vec3& p : poles) {
    const double c = dot(x, p);
    if (c >= cut || -c >= cut) n += 1.0;
  }
  return n;
}

Vec3 random_direction(std::mt19937_64& random) {
  std::normal_distribution<double> z;
  return normalized({z(random), z(random), z(random)});
}

// The direction at `angle` (radians) from x, towards a random side.
Vec3 at_angle(const Vec3& x, double angle, std::mt19937_64& random) {
  const Vec3 side = normalized(cross(x, random_direction(random)));
  return normalized({std::cos(angle) * x.e + std::sin(angle) * side.e,
                     std::cos(angle) * x.n + std::sin(angle) * side.n,
                     std::cos(angle) * x.d + std::sin(angle) * side.d});
}

CapCount built(const std::vector<Vec3>& poles, std::size_t first = 0,
               std::size_t last = CapCount::rings()) {
  CapCount cones(first, last);
  cones.build([&](const auto& f) {
    for (const Vec3& p : poles) f(p);
  });
  return cones;
}

// Poles of every kind: spread, in a tight set, about the vertical (of no
// azimuth, exactly vertical too), on the horizontal given on either side,
// repeated; and the directions asked about.
TEST(CapCount, AsThePlainCount) {
  std::mt19937_64 random(20270102);
  std::vector<Vec3> poles;
  for (int i = 0; i < 3000; ++i) poles.push_back(random_direction(random));
  const Vec3 set = pole_of_plane(40.0, 78.0);
  for (int i = 0; i < 3000; ++i) poles.push_back(at_angle(set, 0.05 * (i % 37) / 37.0, random));
  for (int i = 0; i < 500; ++i) poles.push_back(at_angle({0, 0, 1}, 1e-3 * (i % 11), random));
  poles.push_back({0.0, 0.0, 1.0});
  poles.push_back({0.0, 0.0, -1.0});
  for (int i = 0; i < 500; ++i) {
    const double t = radians(i * 0.72);
    poles.push_back({std::sin(t), std::cos(t), i % 2 == 0 ? 1e-9 : -1e-9});
  }
  for (int i = 0; i < 300; ++i) poles.push_back(poles[static_cast<std::size_t>(i) * 7]);
  for (Vec3& p : poles) p = PoleSample::as_kept(p);
  const CapCount cones = built(poles);
  EXPECT_LT(cones.distinct(), poles.size());

  std::vector<Vec3> directions = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, set, -set};
  for (int i = 0; i < 400; ++i) directions.push_back(random_direction(random));
  int reported = 0;
  for (const double cut : {0.99, 0.995, 0.9, 0.999}) {
    for (const Vec3& x : directions) {
      const double want = plain_count(poles, x, cut);
      const double got = cones.count(x, cut);
      if (got != want && reported++ < 10) {
        ADD_FAILURE() << "cut " << cut << " at " << x.e << " " << x.n << " " << x.d << ": " << got
                      << ", not " << want;
      }
    }
  }
}

// Poles a hair inside and outside the cone of each direction (1e-9 to
// 1e-13 radians from its edge), which only the test of each pole settles.
TEST(CapCount, PolesAtTheEdge) {
  std::mt19937_64 random(95);
  const double cut = 0.99;
  const double edge = std::acos(cut);
  int reported = 0;
  for (int k = 0; k < 60; ++k) {
    const Vec3 x = k % 10 == 0 ? Vec3{0.0, 0.0, 1.0} : random_direction(random);
    std::vector<Vec3> poles;
    for (int i = 0; i < 400; ++i) {
      const double hair = std::pow(10.0, -9.0 - i % 5) * (i % 2 == 0 ? 1.0 : -1.0);
      poles.push_back(PoleSample::as_kept(at_angle(x, edge + hair, random)));
    }
    const CapCount cones = built(poles);
    const double want = plain_count(poles, x, cut);
    if (cones.count(x, cut) != want && reported++ < 10) {
      ADD_FAILURE() << "at " << x.e << " " << x.n << " " << x.d << ": " << cones.count(x, cut)
                    << ", not " << want;
    }
  }
}

// A count made in parts of the rings is the whole.
TEST(CapCount, PartsMakeTheWhole) {
  std::mt19937_64 random(7);
  std::vector<Vec3> poles;
  for (int i = 0; i < 4000; ++i) poles.push_back(PoleSample::as_kept(random_direction(random)));
  const CapCount whole = built(poles);
  const std::size_t cuts[] = {0, 1, 40, 41, 120, CapCount::rings()};
  std::vector<CapCount> parts;
  for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
    parts.push_back(built(poles, cuts[k], cuts[k + 1]));
  }
  for (int i = 0; i < 200; ++i) {
    const Vec3 x = random_direction(random);
    double sum = 0.0;
    for (const CapCount& part : parts) sum += part.count(x, 0.99);
    EXPECT_EQ(sum, whole.count(x, 0.99));
  }
}

// Schmidt's grid of 130,000 poles (counted by cones, from every pole in the
// spool) at its nodes: the percentages of the plain count, on both nets.
TEST(CapCount, SchmidtGridOfManyPoles) {
  std::mt19937_64 random(30);
  std::vector<Vec3> poles;
  const Vec3 sets[] = {pole_of_plane(40, 78), pole_of_plane(128, 62), pole_of_plane(285, 18),
                       pole_of_plane(10, 89.5)};
  for (int i = 0; i < 130000; ++i) {
    poles.push_back(i % 5 == 4 ? random_direction(random)
                               : at_angle(sets[i % 4], 0.1 * std::fmod(i * 0.618, 1.0), random));
  }
  for (const Net net : {Net::equal_area, Net::equal_angle}) {
    PoleDensity density(kvx_test::memory_spool());
    for (const Vec3& p : poles) density.add(p);
    const DensityGrid g = density.grid(net, 120, ContourMethod::schmidt);
    std::vector<Vec3> kept;
    for (const Vec3& p : poles) kept.push_back(PoleSample::as_kept(p));
    int checked = 0;
    for (int j = 0; j < g.size; j += 4) {
      for (int i = j % 9; i < g.size; i += 9) {
        if (g.at(i, j) < 0.0) continue;
        const Vec3 x = unproject(net, {g.x(i), g.x(j)});
        EXPECT_EQ(g.at(i, j), plain_count(kept, x, 0.99) * (100.0 / 130000.0)) << i << " " << j;
        ++checked;
      }
    }
    EXPECT_GT(checked, 300);
  }
}

}  // namespace
}  // namespace kvx::orient
