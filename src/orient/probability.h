// Probabilities the kinematic analysis needs: the normal distribution in one
// and two dimensions, and the number of successes of independent trials of
// different probabilities (the Poisson-binomial distribution).
#pragma once

#include <cstdint>
#include <vector>

namespace kvx::orient {

// P(Z <= x) of a standard normal Z.
double normal_cdf(double x);

// P(X <= h, Y <= k) of standard normal X and Y of correlation r, by Genz's
// (2004) refinement of Drezner & Wesolowsky (1990): Gauss-Legendre over the
// correlation for |r| < 0.925, else over the integral's transformed form
// near |r| = 1 (6 points: within 2e-6); r = +-1 exactly as the limits.
double bivariate_normal_cdf(double h, double k, double r);

// The sum of independent Bernoulli trials of probabilities p_i: its mean and
// its 95% interval, the 2.5% and 97.5% quantiles (the smallest counts whose
// cumulative probability reaches 0.025 and 0.975), so that the interval
// holds the count with probability at least 0.95. Trials certain either way
// (p of 0 or 1) only shift the distribution; the others' distribution is
// worked out exactly by adding one trial at a time (Hong 2013) while there
// are at most kExactTrials of them, else by the refined normal
// approximation, which corrects the normal one for the skewness (Volkova
// 1996).
class ExpectedCount {
 public:
  static constexpr std::size_t kExactTrials = 4000;

  void add(double p);
  std::int64_t trials() const { return trials_; }
  double expected() const { return mean_; }
  std::int64_t low95() const { return quantile(0.025); }
  std::int64_t high95() const { return quantile(0.975); }
  // The smallest count whose cumulative probability reaches q.
  std::int64_t quantile(double q) const;

 private:
  std::int64_t trials_ = 0;
  std::int64_t certain_ = 0;          // trials of probability 1
  std::int64_t uncertain_count_ = 0;  // trials of neither 0 nor 1
  double mean_ = 0.0;                 // of all trials
  double variance_ = 0.0;             // sum p (1 - p)
  double third_ = 0.0;                // sum p (1 - p) (1 - 2p)
  std::vector<double> uncertain_;
  bool exact_ = true;  // the uncertain trials' probabilities are all kept
};

}  // namespace kvx::orient
