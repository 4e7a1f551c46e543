// The normal probabilities and the count of independent trials against
// independent computations: a quadrature of the bivariate normal written
// here, every outcome of a few trials enumerated, the binomial's own
// quantiles.
#include "orient/probability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "orient/vec3.h"

namespace kvx::orient {
namespace {

// P(X <= h, Y <= k) = int_{-inf}^h phi(x) Phi((k - r x) / sqrt(1 - r^2)) dx,
// by Simpson's rule on 20,000 pieces from -9.
double bivariate_by_quadrature(double h, double k, double r) {
  const double lo = -9.0;
  const double hi = std::min(h, 9.0);
  if (hi <= lo) return 0.0;
  const int n = 20000;
  const double step = (hi - lo) / n;
  const double s = std::sqrt(1.0 - r * r);
  auto f = [&](double x) {
    return std::exp(-x * x / 2.0) / std::sqrt(2.0 * kPi) * normal_cdf((k - r * x) / s);
  };
  double sum = f(lo) + f(hi);
  for (int i = 1; i < n; ++i) sum += f(lo + i * step) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * step / 3.0;
}

TEST(BivariateNormal, AgreesWithAQuadrature) {
  const double hs[] = {-2.5, -0.7, 0.0, 0.4, 1.9};
  // Both branches: the rule under |r| = 0.925, the expansion beyond.
  const double rs[] = {-0.999, -0.95, -0.8, -0.5, -0.1, 0.2, 0.6, 0.9, 0.93, 0.99, 0.9999};
  for (const double h : hs) {
    for (const double k : hs) {
      for (const double r : rs) {
        EXPECT_NEAR(bivariate_normal_cdf(h, k, r), bivariate_by_quadrature(h, k, r), 2e-6)
            << h << " " << k << " " << r;
      }
    }
  }
}

TEST(BivariateNormal, Limits) {
  EXPECT_DOUBLE_EQ(bivariate_normal_cdf(0.3, -0.2, 0.0), normal_cdf(0.3) * normal_cdf(-0.2));
  // Fully correlated: the smaller margin; fully anticorrelated: the overlap.
  EXPECT_NEAR(bivariate_normal_cdf(0.3, -0.2, 1.0), normal_cdf(-0.2), 1e-12);
  EXPECT_NEAR(bivariate_normal_cdf(0.3, 0.5, -1.0), normal_cdf(0.3) + normal_cdf(0.5) - 1.0, 1e-12);
  EXPECT_NEAR(bivariate_normal_cdf(-0.3, -0.5, -1.0), 0.0, 1e-12);
  EXPECT_EQ(bivariate_normal_cdf(-INFINITY, 1.0, 0.5), 0.0);
  EXPECT_NEAR(bivariate_normal_cdf(INFINITY, 1.0, 0.5), normal_cdf(1.0), 1e-15);
  // Orthants: P(X <= 0, Y <= 0) = 1/4 + asin(r) / (2 pi).
  for (const double r : {-0.97, -0.3, 0.5, 0.96}) {
    EXPECT_NEAR(bivariate_normal_cdf(0.0, 0.0, r), 0.25 + std::asin(r) / (2.0 * kPi), 1e-12) << r;
  }
}

// Every outcome of up to 12 trials, summed by its count.
std::vector<double> enumerated(const std::vector<double>& p) {
  std::vector<double> dist(p.size() + 1, 0.0);
  for (unsigned mask = 0; mask < (1u << p.size()); ++mask) {
    double q = 1.0;
    int count = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const bool hit = (mask >> i) & 1u;
      q *= hit ? p[i] : 1.0 - p[i];
      count += hit;
    }
    dist[static_cast<std::size_t>(count)] += q;
  }
  return dist;
}

std::int64_t quantile_of(const std::vector<double>& dist, double q) {
  double sum = 0.0;
  for (std::size_t k = 0; k < dist.size(); ++k) {
    sum += dist[k];
    if (sum >= q) return static_cast<std::int64_t>(k);
  }
  return static_cast<std::int64_t>(dist.size()) - 1;
}

TEST(ExpectedCount, ExactAgainstEveryOutcome) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u;
  for (int run = 0; run < 20; ++run) {
    std::vector<double> p;
    ExpectedCount count;
    double mean = 0.0;
    for (int i = 0; i < 12; ++i) {
      // Some certain trials among them, which only shift the count.
      const double x = i % 5 == 0 ? 1.0 : i % 7 == 0 ? 0.0 : u(rng);
      p.push_back(x);
      count.add(x);
      mean += x;
    }
    const std::vector<double> dist = enumerated(p);
    EXPECT_NEAR(count.expected(), mean, 1e-12);
    EXPECT_EQ(count.trials(), 12);
    EXPECT_EQ(count.low95(), quantile_of(dist, 0.025)) << run;
    EXPECT_EQ(count.high95(), quantile_of(dist, 0.975)) << run;
  }
  ExpectedCount none;
  EXPECT_EQ(none.low95(), 0);
  EXPECT_EQ(none.high95(), 0);
}

// Beyond the exact trials: the refined normal approximation against the
// binomial's own quantiles (equal probabilities), within one count.
TEST(ExpectedCount, ApproximationAgainstTheBinomial) {
  for (const double p : {0.5, 0.2, 0.03}) {
    const int n = 20000;
    ExpectedCount count;
    for (int i = 0; i < n; ++i) count.add(p);
    // The binomial's distribution through its log-probabilities.
    std::vector<double> dist(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) {
      dist[static_cast<std::size_t>(k)] =
          std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                   k * std::log(p) + (n - k) * std::log1p(-p));
    }
    EXPECT_NEAR(count.expected(), n * p, 1e-6);
    EXPECT_NEAR(static_cast<double>(count.low95()), static_cast<double>(quantile_of(dist, 0.025)),
                1.0)
        << p;
    EXPECT_NEAR(static_cast<double>(count.high95()), static_cast<double>(quantile_of(dist, 0.975)),
                1.0)
        << p;
  }
}

}  // namespace
}  // namespace kvx::orient
