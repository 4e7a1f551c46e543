// The set finder by a mixture of Watson distributions: what it finds on
// simulated sets whose truth is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/sets.h"
#include "orient/statistics_of.h"

namespace kvx::orient {
namespace {

using kvx_test::around;
using kvx_test::axial_angle;
using kvx_test::fisher_poles;
using kvx_test::uniform_axes;
using kvx_test::watson_poles;

PoleSample mixture_sample(const std::vector<Vec3>& poles, const std::vector<double>& weights = {}) {
  PoleSample sample;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    sample.add(poles[i], weights.empty() ? 1.0 : weights[i]);
  }
  return sample;
}

// The set whose axis is nearest the given one, or -1 for no sets.
int set_near(const PoleSets& sets, const Vec3& axis) {
  int best = -1;
  for (std::size_t j = 0; j < sets.size(); ++j) {
    if (best < 0 || axial_angle(sets.axes[j], axis) <
                        axial_angle(sets.axes[static_cast<std::size_t>(best)], axis)) {
      best = static_cast<int>(j);
    }
  }
  return best;
}

// Ten poles of k = 50 beside 300 of the same spread, 90, 60 and 45 degrees
// apart: the small set is found (a set holding at least 8 of its 10 poles
// and at most 3 of the large set's) in at least 95% of the draws (40, 40
// and 39 of 40). Axial k-means started from its density peaks split the
// large set instead (2, 0 and 0 of 40 such draws).
TEST(MixtureSets, SmallSetBesideALargeOne) {
  for (const double apart : {90.0, 60.0, 45.0}) {
    SCOPED_TRACE(apart);
    int found = 0;
    constexpr int kDraws = 40;
    for (int draw = 0; draw < kDraws; ++draw) {
      std::mt19937_64 rng(1000u + static_cast<unsigned>(draw));
      const Vec3 large_axis = line_direction(30.0 + 7.0 * draw, 20.0 + draw);
      const Vec3 small_axis = around(large_axis, radians(apart), 0.37 * draw);
      const std::vector<Vec3> large = fisher_poles(300, large_axis, 50.0, rng);
      const std::vector<Vec3> small = fisher_poles(10, small_axis, 50.0, rng);
      std::vector<Vec3> poles = large;
      poles.insert(poles.end(), small.begin(), small.end());
      const PoleSets sets = mixture_sets(mixture_sample(poles), 2);
      ASSERT_EQ(sets.size(), 2u);
      for (std::size_t j = 0; j < 2; ++j) {
        int of_small = 0;
        int of_large = 0;
        for (const Vec3& p : small) of_small += sets.assign(PoleSample::as_kept(p)) == int(j);
        for (const Vec3& p : large) of_large += sets.assign(PoleSample::as_kept(p)) == int(j);
        if (of_small >= 8 && of_large <= 3) ++found;
      }
    }
    EXPECT_GE(found, kDraws * 95 / 100);
  }
}

// Two overlapping Watson sets (kappa 12 and 20, 35 degrees apart, weights
// 0.6 and 0.4): every pole assigned to its likeliest set (threshold 0), the
// fraction put in the wrong set, averaged over 30 draws of 500 poles, is no
// more than the mixture's own Bayes rate, that of the true posterior on
// 200,000 simulated poles, beyond three standard errors of the average.
TEST(MixtureSets, OverlappingSetsNoWorseThanTheBayesRate) {
  const Vec3 axis_a = line_direction(60.0, 30.0);
  const Vec3 axis_b = around(axis_a, radians(35.0), 1.0);
  const double kappa_a = 12.0;
  const double kappa_b = 20.0;
  const double weight_a = 0.6;
  auto draw_mixture = [&](std::size_t n, std::mt19937_64& rng, std::vector<int>& truth) {
    std::uniform_real_distribution<double> unit;
    std::vector<Vec3> poles;
    truth.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const bool a = unit(rng) < weight_a;
      poles.push_back(watson_poles(1, a ? axis_a : axis_b, a ? kappa_a : kappa_b, rng)[0]);
      truth.push_back(a ? 0 : 1);
    }
    return poles;
  };
  // The Bayes rule: the component of larger p_j c(kappa_j) exp(kappa_j (mu_j . x)^2).
  auto log_c = [](double kappa) {
    // ln of 1 / M(kappa), M = integral over [0, 1] of exp(kappa t^2) dt, by Simpson's rule.
    constexpr int n = 20000;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      sum += ((i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0)) * std::exp(kappa * t * t);
    }
    return -std::log(sum / (3.0 * n));
  };
  const double base_a = std::log(weight_a) + log_c(kappa_a);
  const double base_b = std::log(1.0 - weight_a) + log_c(kappa_b);
  std::mt19937_64 rng(77);
  std::vector<int> truth;
  const std::vector<Vec3> many = draw_mixture(200000, rng, truth);
  std::size_t bayes_errors = 0;
  for (std::size_t i = 0; i < many.size(); ++i) {
    const double ca = dot(many[i], axis_a);
    const double cb = dot(many[i], axis_b);
    const int rule = base_a + kappa_a * ca * ca >= base_b + kappa_b * cb * cb ? 0 : 1;
    bayes_errors += rule != truth[i];
  }
  const double bayes = static_cast<double>(bayes_errors) / static_cast<double>(many.size());
  EXPECT_GT(bayes, 0.03);  // the sets overlap: a test of the boundary

  std::vector<double> rates;
  for (int draw = 0; draw < 30; ++draw) {
    const std::vector<Vec3> poles = draw_mixture(500, rng, truth);
    const PoleSets sets = mixture_sets(mixture_sample(poles), 2, 0.0);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets.unassigned, 0);
    const int set_a = set_near(sets, axis_a);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < poles.size(); ++i) {
      wrong += (sets.assign(PoleSample::as_kept(poles[i])) == set_a) != (truth[i] == 0);
    }
    rates.push_back(static_cast<double>(wrong) / static_cast<double>(poles.size()));
  }
  double mean = 0.0;
  for (double r : rates) mean += r / static_cast<double>(rates.size());
  double var = 0.0;
  for (double r : rates) var += (r - mean) * (r - mean) / static_cast<double>(rates.size() - 1);
  const double standard_error = std::sqrt(var / static_cast<double>(rates.size()));
  EXPECT_LE(mean, bayes + 3.0 * standard_error) << "Bayes rate " << bayes;
}

// The scattered poles go to the uniform component: three sets and 20%
// uniform axes, the uniform weight found within three standard errors of
// 0.2 (sqrt(0.2 x 0.8 / 1,500) = 0.010), and the sets' axes within a degree.
TEST(MixtureSets, ScatterInTheUniformComponent) {
  const Vec3 axes[] = {pole_of_plane(10.0, 70.0), pole_of_plane(120.0, 50.0),
                       pole_of_plane(250.0, 20.0)};
  std::mt19937_64 rng(31);
  std::vector<Vec3> poles;
  for (const Vec3& axis : axes) {
    for (const Vec3& p : watson_poles(400, axis, 30.0, rng)) poles.push_back(p);
  }
  for (const Vec3& p : uniform_axes(300, rng)) poles.push_back(p);
  const PoleSets sets = mixture_sets(mixture_sample(poles), 3);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_NEAR(sets.model.uniform_weight, 0.2, 0.03);
  for (const Vec3& axis : axes) {
    const int j = set_near(sets, axis);
    EXPECT_LT(axial_angle(sets.axes[static_cast<std::size_t>(j)], axis), 1.0);
    // kappa's standard error is about kappa / sqrt(n): 1.5 at 400 poles.
    EXPECT_NEAR(sets.model.components[static_cast<std::size_t>(j)].kappa, 30.0, 6.0);
  }
  // Each set's statistics count the poles assigned to it, the rest are
  // unassigned: the poles whose likeliest set is less likely than 0.5.
  std::vector<std::int64_t> counts(3, 0);
  std::int64_t unassigned = 0;
  for (const Vec3& p : poles) {
    const Membership m = sets.membership(PoleSample::as_kept(p));
    EXPECT_EQ(m.set, sets.assign(PoleSample::as_kept(p)));
    EXPECT_EQ(m.set >= 0, m.probability >= 0.5);
    EXPECT_LE(m.probability + m.scatter, 1.0 + 1e-12);
    if (m.set < 0) {
      ++unassigned;
    } else {
      ++counts[static_cast<std::size_t>(m.set)];
    }
  }
  EXPECT_EQ(unassigned, sets.unassigned);
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(counts[j], sets.statistics[j].count);
  EXPECT_GT(sets.unassigned, 150);  // most of the scatter
}

void expect_same_mixture(const PoleSets& a, const PoleSets& b) {
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.model.components.size(), b.model.components.size());
  for (std::size_t j = 0; j < a.model.components.size(); ++j) {
    const WatsonComponent& ca = a.model.components[j];
    const WatsonComponent& cb = b.model.components[j];
    EXPECT_EQ(ca.axis.e, cb.axis.e);
    EXPECT_EQ(ca.axis.n, cb.axis.n);
    EXPECT_EQ(ca.axis.d, cb.axis.d);
    EXPECT_EQ(ca.kappa, cb.kappa);
    EXPECT_EQ(ca.weight, cb.weight);
  }
  EXPECT_EQ(a.model.uniform_weight, b.model.uniform_weight);
  EXPECT_EQ(a.unassigned, b.unassigned);
  EXPECT_EQ(a.bic, b.bic);
  for (std::size_t j = 0; j < a.size(); ++j) {
    EXPECT_EQ(a.statistics[j].count, b.statistics[j].count);
    EXPECT_EQ(a.statistics[j].k, b.statistics[j].k);
  }
}

// Three sets and a scatter, weighted: the same sets, to the last bit, on a
// repeated run and whatever the order of the records; with the number chosen
// by BIC as well, and with 12,000 poles, whose search runs on cells.
TEST(MixtureSets, SameSetsWhateverTheOrderOfTheRecords) {
  std::mt19937_64 rng(8);
  std::vector<Vec3> poles = fisher_poles(400, pole_of_plane(10.0, 75.0), 20.0, rng);
  for (const Vec3& p : fisher_poles(300, pole_of_plane(110.0, 60.0), 15.0, rng)) poles.push_back(p);
  for (const Vec3& p : fisher_poles(20, pole_of_plane(250.0, 20.0), 60.0, rng)) poles.push_back(p);
  for (const Vec3& p : uniform_axes(150, rng)) poles.push_back(p);
  std::vector<double> weights;
  std::uniform_real_distribution<double> weight(1.0, 3.86);
  for (std::size_t i = 0; i < poles.size(); ++i) weights.push_back(weight(rng));
  for (const int count : {3, 0}) {
    SCOPED_TRACE(count);
    const PoleSets first = mixture_sets(mixture_sample(poles, weights), count);
    ASSERT_EQ(first.size(), 3u);
    expect_same_mixture(first, mixture_sets(mixture_sample(poles, weights), count));
    std::vector<std::size_t> order(poles.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (int shuffle = 0; shuffle < 2; ++shuffle) {
      std::shuffle(order.begin(), order.end(), rng);
      std::vector<Vec3> p;
      std::vector<double> w;
      for (std::size_t i : order) {
        p.push_back(poles[i]);
        w.push_back(weights[i]);
      }
      expect_same_mixture(first, mixture_sets(mixture_sample(p, w), count));
    }
  }
  std::vector<Vec3> many = fisher_poles(6000, pole_of_plane(10.0, 75.0), 20.0, rng);
  for (const Vec3& p : fisher_poles(4000, pole_of_plane(110.0, 60.0), 15.0, rng)) many.push_back(p);
  for (const Vec3& p : uniform_axes(2000, rng)) many.push_back(p);
  const PoleSets first = mixture_sets(mixture_sample(many), 2);
  ASSERT_EQ(first.size(), 2u);
  std::shuffle(many.begin(), many.end(), rng);
  expect_same_mixture(first, mixture_sets(mixture_sample(many), 2));
}

// BIC picks the number of sets on clear cases: sets of 150 to 400 poles at
// least 45 degrees apart, with and without a scatter, and a small set of 25
// beside 400; three draws of each.
TEST(MixtureSets, BicPicksTheTrueNumber) {
  struct Case {
    const char* name;
    std::vector<Vec3> axes;
    std::vector<std::size_t> sizes;
    double kappa;
    std::size_t scatter;
  };
  const Case cases[] = {
      {"one set", {pole_of_plane(30.0, 40.0)}, {300}, 25.0, 0},
      {"two at 60 degrees",
       {line_direction(0.0, 30.0), line_direction(60.0, 30.0)},
       {250, 150},
       25.0,
       0},
      {"three and a scatter",
       {pole_of_plane(10.0, 70.0), pole_of_plane(120.0, 50.0), pole_of_plane(250.0, 20.0)},
       {400, 300, 200},
       20.0,
       100},
      {"four",
       {line_direction(0.0, 10.0), line_direction(90.0, 10.0), line_direction(45.0, 80.0),
        line_direction(200.0, 35.0)},
       {200, 200, 150, 150},
       30.0,
       30},
      {"a small one beside a large one",
       {line_direction(100.0, 20.0), line_direction(190.0, 40.0)},
       {400, 25},
       25.0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned draw = 0; draw < 3; ++draw) {
      std::mt19937_64 rng(500u + draw);
      std::vector<Vec3> poles;
      for (std::size_t j = 0; j < c.axes.size(); ++j) {
        for (const Vec3& p : watson_poles(c.sizes[j], c.axes[j], c.kappa, rng)) poles.push_back(p);
      }
      for (const Vec3& p : uniform_axes(c.scatter, rng)) poles.push_back(p);
      const PoleSets sets = mixture_sets(mixture_sample(poles), 0);
      EXPECT_TRUE(sets.chosen_by_bic());
      EXPECT_EQ(sets.size(), c.axes.size()) << "draw " << draw;
      // The one chosen has the least BIC of those tried, from one set on.
      ASSERT_GT(sets.tried.size(), c.axes.size());
      for (std::size_t k = 0; k < sets.tried.size(); ++k) {
        EXPECT_EQ(sets.tried[k].sets, static_cast<int>(k + 1));
        if (sets.tried[k].sets != static_cast<int>(c.axes.size())) {
          EXPECT_GT(sets.tried[k].bic, sets.tried[c.axes.size() - 1].bic);
        }
      }
      EXPECT_LE(sets.bic, sets.tried[c.axes.size() - 1].bic);
    }
  }
}

// Pole weights weight the EM: a pole of weight 3 is three poles of weight 1
// (the same fit, but for rounding), and weights all alike change nothing
// (the log-likelihood and BIC are of the effective count).
TEST(MixtureSets, WeightsCountAsPoles) {
  std::mt19937_64 rng(12);
  std::vector<Vec3> poles = watson_poles(200, line_direction(20.0, 30.0), 25.0, rng);
  for (const Vec3& p : watson_poles(100, line_direction(150.0, 60.0), 15.0, rng))
    poles.push_back(p);
  std::vector<double> weights;
  std::vector<Vec3> repeated;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    weights.push_back(static_cast<double>(1 + i % 3));
    for (std::size_t r = 0; r <= i % 3; ++r) repeated.push_back(poles[i]);
  }
  const PoleSets weighted = mixture_sets(mixture_sample(poles, weights), 2);
  const PoleSets copies = mixture_sets(mixture_sample(repeated), 2);
  ASSERT_EQ(weighted.size(), 2u);
  ASSERT_EQ(copies.size(), 2u);
  for (std::size_t j = 0; j < 2; ++j) {
    const WatsonComponent& a = weighted.model.components[j];
    const WatsonComponent& b = copies.model.components[j];
    EXPECT_LT(axial_angle(a.axis, b.axis), 1e-6);
    EXPECT_NEAR(a.kappa / b.kappa, 1.0, 1e-6);
    EXPECT_NEAR(a.weight, b.weight, 1e-7);
  }
  for (const Vec3& p : poles) {
    EXPECT_EQ(weighted.assign(PoleSample::as_kept(p)), copies.assign(PoleSample::as_kept(p)));
  }
  const PoleSets plain = mixture_sets(mixture_sample(poles), 2);
  const PoleSets alike =
      mixture_sets(mixture_sample(poles, std::vector<double>(poles.size(), 2.5)), 2);
  EXPECT_NEAR(alike.log_likelihood, plain.log_likelihood, 1e-6);
  EXPECT_NEAR(alike.bic, plain.bic, 1e-6);
  EXPECT_NEAR(alike.effective_count, 300.0, 1e-9);
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_NEAR(alike.model.components[j].kappa / plain.model.components[j].kappa, 1.0, 1e-6);
  }
}

// Beyond the sample's capacity the mixture is fitted to the cells of its
// fine grid: 150,000 Watson poles of known sets and a scatter give the
// axes within 0.3 degrees, kappa within 2% and the weights within 0.01 of
// the truth (their errors over repeated draws: 0.07 degrees, 0.5% and 0.001
// root mean square); each set's
// statistics, from the cells, are within 0.05 degrees (mean) and 1% (k)
// of those of the very poles assign() puts in it one by one, and its count
// within 0.5% of theirs.
TEST(MixtureSets, GridCellsAgainstTheTruth) {
  const Vec3 axes[] = {pole_of_plane(35.0, 80.0), pole_of_plane(130.0, 55.0),
                       pole_of_plane(290.0, 15.0)};
  const double kappas[] = {15.0, 30.0, 60.0};
  const std::size_t sizes[] = {60000, 45000, 30000};
  std::mt19937_64 rng(200);
  std::vector<Vec3> poles;
  for (std::size_t j = 0; j < 3; ++j) {
    for (const Vec3& p : watson_poles(sizes[j], axes[j], kappas[j], rng)) poles.push_back(p);
  }
  for (const Vec3& p : uniform_axes(15000, rng)) poles.push_back(p);
  const PoleSample sample = mixture_sample(poles);
  ASSERT_FALSE(sample.exact());
  const PoleSets sets = mixture_sets(sample, 0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_FALSE(sets.exact);
  EXPECT_NEAR(sets.model.uniform_weight, 0.1, 0.01);
  std::vector<std::vector<Vec3>> members(3);
  for (const Vec3& p : poles) {
    const int j = sets.assign(p);
    if (j >= 0) members[static_cast<std::size_t>(j)].push_back(p);
  }
  for (std::size_t j = 0; j < 3; ++j) {
    const std::size_t s = static_cast<std::size_t>(set_near(sets, axes[j]));
    const WatsonComponent& c = sets.model.components[s];
    EXPECT_LT(axial_angle(c.axis, axes[j]), 0.3);
    EXPECT_NEAR(c.kappa / kappas[j], 1.0, 0.02);
    EXPECT_NEAR(c.weight, static_cast<double>(sizes[j]) / 150000.0, 0.01);
    const AxialStatistics exact = kvx_test::statistics_of(members[s]);
    const AxialStatistics& cells = sets.statistics[s];
    EXPECT_NEAR(static_cast<double>(cells.count), static_cast<double>(exact.count),
                5e-3 * static_cast<double>(exact.count));
    EXPECT_LT(axial_angle(cells.mean_pole, exact.mean_pole), 0.05);
    EXPECT_NEAR(cells.k / exact.k, 1.0, 0.01);
    EXPECT_FALSE(cells.exact);
  }
}

TEST(MixtureSets, FewPolesAndNone) {
  EXPECT_EQ(mixture_sets(PoleSample(), 3).size(), 0u);
  EXPECT_EQ(mixture_sets(PoleSample(), 0).size(), 0u);
  // Five copies of one plane: one set, however many are asked for.
  const std::vector<Vec3> same(5, pole_of_plane(40.0, 70.0));
  for (const int count : {3, 0}) {
    const PoleSets sets = mixture_sets(mixture_sample(same), count);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.requested, count);
    EXPECT_EQ(sets.statistics[0].count, 5);
    EXPECT_EQ(sets.unassigned, 0);
    EXPECT_TRUE(std::isinf(sets.statistics[0].k));
    EXPECT_LE(sets.model.components[0].kappa, kMaxSetKappa);
  }
  // One pole; two poles far apart, in two sets.
  EXPECT_EQ(mixture_sets(mixture_sample({pole_of_plane(0.0, 10.0)}), 2).size(), 1u);
  const PoleSets two =
      mixture_sets(mixture_sample({pole_of_plane(0.0, 10.0), pole_of_plane(90.0, 80.0)}), 2);
  EXPECT_EQ(two.size(), 2u);
}

}  // namespace
}  // namespace kvx::orient
