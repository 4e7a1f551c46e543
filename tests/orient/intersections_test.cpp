// The pairs of planes: their lines tested against faces, the sample beyond
// kPairPlanes, and the density of the lines.
#include "orient/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/attitude.h"
#include "orient/line_density.h"

namespace kvx::orient {
namespace {

PairPlane pair_plane(double dip_direction, double dip, std::int64_t record, int set = -1) {
  PairPlane p;
  p.pole = pole_of_plane(dip_direction - 90.0, dip);
  p.record = record;
  p.set = set;
  return p;
}

// Every pair once, parallel ones apart; each finding is what the face's own
// tests say of that pair's line; the tallies add up, by pairs of sets too.
TEST(Intersections, EveryPairTestedOnce) {
  const std::vector<PairPlane> planes = {
      pair_plane(40.0, 50.0, 1, 0),  pair_plane(120.0, 55.0, 2, 1), pair_plane(210.0, 70.0, 3, 0),
      pair_plane(300.0, 75.0, 4, 1), pair_plane(40.05, 50.0, 5, 0),  // 0.04 degrees from the first
      pair_plane(75.0, 20.0, 6, -1),
  };
  const KinematicSettings s{{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight};
  const std::vector<SlopeTests> faces = {SlopeTests(s)};
  std::vector<PairFinding> found;
  LineDensity density;
  const IntersectionRun run = test_pairs(planes, faces, 2, false, &density,
                                         [&](const PairFinding& f) { found.push_back(f); });
  EXPECT_EQ(run.parallel, 1);
  EXPECT_EQ(run.tested, 14);  // 15 pairs, one parallel
  EXPECT_EQ(density.count(), 14);
  const FaceIntersections& f = run.faces[0];
  EXPECT_EQ(f.wedge.of, 14);
  std::int64_t critical = 0;
  std::int64_t flagged = 0;
  for (std::size_t i = 0; i < planes.size(); ++i) {
    for (std::size_t j = i + 1; j < planes.size(); ++j) {
      Vec3 u = cross(planes[i].pole, planes[j].pole);
      if (std::sqrt(dot(u, u)) < std::sin(radians(kParallelDegrees))) continue;
      u = normalized(u.d < 0.0 ? -u : u);
      const Verdict w =
          faces[0].wedge(u, faces[0].flank(planes[i].pole), faces[0].flank(planes[j].pole));
      const Verdict d = faces[0].direct_toppling(u);
      critical += w == Verdict::critical;
      if (w == Verdict::none && d == Verdict::none) continue;
      ASSERT_LT(static_cast<std::size_t>(flagged), found.size());
      const PairFinding& got = found[static_cast<std::size_t>(flagged++)];
      EXPECT_EQ(got.a, i);
      EXPECT_EQ(got.b, j);
      EXPECT_EQ(got.wedge, w);
      EXPECT_EQ(got.direct, d);
      EXPECT_NEAR(dot(got.line, u), 1.0, 1e-12);
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(flagged), found.size());
  EXPECT_EQ(f.wedge.critical, critical);
  EXPECT_GT(critical, 0);
  // By pairs of sets: 0-0, 0-1, 1-1 and those with the unassigned plane.
  std::int64_t of = 0;
  for (const ModeTally& t : f.set_wedge) of += t.of;
  EXPECT_EQ(of, 14);
  EXPECT_EQ(f.set_wedge[0 * 3 + 1].of, 6);  // 3 planes of set 0 by 2 of set 1
  EXPECT_EQ(f.set_wedge[0 * 3 + 0].of, 2);  // 3 pairs in set 0, one parallel
}

// Beyond kPairPlanes the sample is uniform over the planes read and the
// same on every run.
TEST(Intersections, SampleBeyondTheLimit) {
  PairSample a;
  PairSample b;
  const std::int64_t n = 4 * static_cast<std::int64_t>(kPairPlanes);
  for (std::int64_t k = 1; k <= n; ++k) {
    a.add(pair_plane(0.0, 10.0, k));
    b.add(pair_plane(0.0, 10.0, k));
  }
  ASSERT_EQ(a.planes().size(), kPairPlanes);
  EXPECT_TRUE(a.sampled());
  EXPECT_EQ(a.seen(), n);
  double mean = 0.0;
  std::int64_t first_quarter = 0;
  for (std::size_t k = 0; k < kPairPlanes; ++k) {
    EXPECT_EQ(a.planes()[k].record, b.planes()[k].record);
    mean += static_cast<double>(a.planes()[k].record);
    first_quarter += a.planes()[k].record <= n / 4;
  }
  mean /= static_cast<double>(kPairPlanes);
  // A uniform sample of 5,000 of 20,000 records: the mean 10,000.5 within
  // about 3 of its standard errors (71), a quarter from the first quarter
  // (+-3 x 27).
  EXPECT_NEAR(mean, (n + 1) / 2.0, 240.0);
  EXPECT_NEAR(static_cast<double>(first_quarter), kPairPlanes / 4.0, 80.0);
  PairSample few;
  few.add(pair_plane(0.0, 10.0, 1));
  EXPECT_FALSE(few.sampled());
}

// The density in percent: uniform lines give 1% (of the hemisphere's area a
// counting circle of 1%); the cells past kExactLines count as the lines do
// one by one, within the cells' size.
TEST(Intersections, LineDensity) {
  std::mt19937_64 rng(4);
  std::normal_distribution<double> z;
  LineDensity exact;
  LineDensity binned;
  std::vector<Vec3> lines;
  for (std::size_t k = 0; k < LineDensity::kExactLines + 20000; ++k) {
    // A cluster about 120/40 and a uniform scatter.
    Vec3 v = k % 2 == 0 ? normalized({z(rng), z(rng), z(rng)})
                        : normalized({line_direction(120.0, 40.0).e + 0.08 * z(rng),
                                      line_direction(120.0, 40.0).n + 0.08 * z(rng),
                                      line_direction(120.0, 40.0).d + 0.08 * z(rng)});
    if (v.d < 0.0) v = -v;
    binned.add(v);
    if (k < LineDensity::kExactLines) exact.add(v);
    lines.push_back(v);
  }
  EXPECT_TRUE(exact.exact());
  EXPECT_FALSE(binned.exact());
  const DensityGrid g = binned.grid(Net::equal_area, 100);
  // At nodes inside the net: the percentage counted directly.
  int checked = 0;
  for (int j = 10; j < g.size - 10; j += 9) {
    for (int i = 10; i < g.size - 10; i += 9) {
      if (g.at(i, j) < 0.0 || std::hypot(g.x(i), g.x(j)) > 0.95) continue;
      const Vec3 node = unproject(Net::equal_area, {g.x(i), g.x(j)});
      double count = 0.0;
      for (const Vec3& l : lines) count += std::fabs(dot(l, node)) >= 0.99;
      const double percent = 100.0 * count / static_cast<double>(lines.size());
      EXPECT_NEAR(g.at(i, j), percent, 0.04 * percent + 0.02) << i << " " << j;
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
  // Uniform lines alone: 1% on average.
  LineDensity uniform;
  for (int k = 0; k < 50000; ++k) {
    Vec3 v = normalized({z(rng), z(rng), z(rng)});
    uniform.add(v.d < 0.0 ? -v : v);
  }
  const DensityGrid u = uniform.grid(Net::equal_area, 60);
  double sum = 0.0;
  int nodes = 0;
  for (int j = 0; j < u.size; ++j) {
    for (int i = 0; i < u.size; ++i) {
      if (u.at(i, j) < 0.0 || std::hypot(u.x(i), u.x(j)) > 1.0) continue;
      sum += u.at(i, j);
      ++nodes;
    }
  }
  EXPECT_NEAR(sum / nodes, 1.0, 0.02);
}

}  // namespace
}  // namespace kvx::orient

namespace kvx::orient {
namespace {

// The probabilities worked out on threads: the same sums, counts and
// findings, in the same order, as on one.
TEST(Intersections, ThreadsGiveTheSameRun) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<PairPlane> planes;
  for (int k = 0; k < 150; ++k) {
    PairPlane p = pair_plane(360.0 * u(rng), 90.0 * u(rng), k + 1);
    // A spread of 1 to 4 degrees along the strike and up the dip.
    const Vec3 e1 = normalized(cross(p.pole, Vec3{0.0, 0.0, 1.0}));
    p.spread_known = k % 7 != 0;
    p.spread = {p.pole, e1, cross(p.pole, e1), radians(1.0 + 3.0 * u(rng)), radians(1.0 + u(rng))};
    planes.push_back(p);
  }
  const std::vector<SlopeTests> faces = {
      SlopeTests({{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight}),
      SlopeTests({{255.0, 60.0}, 25.0, 30.0, LateralLimits::curved})};
  std::vector<PairFinding> one;
  std::vector<PairFinding> three;
  const IntersectionRun a = test_pairs(
      planes, faces, 0, true, nullptr, [&](const PairFinding& f) { one.push_back(f); }, 1);
  const IntersectionRun b = test_pairs(
      planes, faces, 0, true, nullptr, [&](const PairFinding& f) { three.push_back(f); }, 3);
  ASSERT_EQ(one.size(), three.size());
  for (std::size_t k = 0; k < one.size(); ++k) {
    EXPECT_EQ(one[k].a, three[k].a);
    EXPECT_EQ(one[k].b, three[k].b);
    EXPECT_EQ(one[k].face, three[k].face);
    EXPECT_EQ(one[k].chances.wedge, three[k].chances.wedge);
    EXPECT_EQ(one[k].chances.direct, three[k].chances.direct);
  }
  for (std::size_t f = 0; f < faces.size(); ++f) {
    EXPECT_EQ(a.faces[f].wedge.critical, b.faces[f].wedge.critical);
    EXPECT_EQ(a.faces[f].wedge_expected.expected(), b.faces[f].wedge_expected.expected());
    EXPECT_EQ(a.faces[f].direct_expected.high95(), b.faces[f].direct_expected.high95());
    EXPECT_GT(a.faces[f].wedge_expected.expected(), 0.0);
  }
}

}  // namespace
}  // namespace kvx::orient
