#include "orient/probability.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "orient/series.h"
#include "orient/vec3.h"

namespace kvx::orient {

namespace {

// Gauss-Legendre nodes in (0, 1) and weights of 6 points, half of the
// symmetric rule. Genz takes 12 or 20 points as |r| grows, for the last
// digits of a double; over a grid of h and k in [-4, 4] (steps of 0.1) and
// r from -0.999 to 0.999 (steps of 0.007) these 6 are within 1.1e-6 of his
// choice, far inside what a probability of a verdict needs, at a third of
// the cost where |r| is large.
constexpr std::array<double, 3> kX6 = {0.9324695142031522, 0.6612093864662647, 0.2386191860831970};
constexpr std::array<double, 3> kW6 = {0.1713244923791705, 0.3607615730481384, 0.4679139345726904};

// P(X > h, Y > k), Genz (2004).
double upper_orthant(double h, double k, double r) {
  constexpr double two_pi = 2.0 * kPi;
  const std::array<double, 3>& gx = kX6;
  const std::array<double, 3>& gw = kW6;
  double hk = h * k;
  double bvn = 0.0;
  if (std::fabs(r) < 0.925) {
    // Phi(-h) Phi(-k) + 1 / (2 pi) int_0^asin r exp(-(h^2 + k^2 - 2 h k
    // sin t) / (2 cos^2 t)) dt.
    const double hs = (h * h + k * k) / 2.0;
    const double asr = std::asin(r) / 2.0;
    for (std::size_t i = 0; i < gx.size(); ++i) {
      for (const double x : {1.0 - gx[i], 1.0 + gx[i]}) {
        double sn = 0.0;
        double cs = 0.0;
        sin_cos(asr * x, sn, cs);
        bvn += gw[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
      }
    }
    return bvn * asr / two_pi + normal_cdf(-h) * normal_cdf(-k);
  }
  if (r < 0.0) {
    k = -k;
    hk = -hk;
  }
  if (std::fabs(r) < 1.0) {
    const double as = (1.0 - r) * (1.0 + r);
    double a = std::sqrt(as);
    const double bs = (h - k) * (h - k);
    const double c = (4.0 - hk) / 8.0;
    const double d = (12.0 - hk) / 80.0;
    double asr = -(bs / as + hk) / 2.0;
    if (asr > -100.0) {
      bvn = a * std::exp(asr) * (1.0 - c * (bs - as) * (1.0 - d * bs) / 3.0 + c * d * as * as);
    }
    if (hk > -100.0) {
      const double b = std::sqrt(bs);
      const double sp = std::sqrt(two_pi) * normal_cdf(-b / a);
      bvn -= std::exp(-hk / 2.0) * sp * b * (1.0 - c * bs * (1.0 - d * bs) / 3.0);
    }
    a /= 2.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < gx.size(); ++i) {
      for (const double x : {1.0 - gx[i], 1.0 + gx[i]}) {
        const double xs = (a * x) * (a * x);
        asr = -(bs / xs + hk) / 2.0;
        if (asr <= -100.0) continue;
        const double sp = 1.0 + c * xs * (1.0 + 5.0 * d * xs);
        const double rs = std::sqrt(1.0 - xs);
        const double ep = std::exp(-(hk / 2.0) * xs / ((1.0 + rs) * (1.0 + rs))) / rs;
        sum += gw[i] * std::exp(asr) * (sp - ep);
      }
    }
    bvn = (a * sum - bvn) / two_pi;
  }
  if (r > 0.0) return bvn + normal_cdf(-std::max(h, k));
  if (h >= k) return -bvn;
  const double l = h < 0.0 ? normal_cdf(k) - normal_cdf(h) : normal_cdf(-h) - normal_cdf(-k);
  return l - bvn;
}

}  // namespace

double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

double bivariate_normal_cdf(double h, double k, double r) {
  if (std::isinf(h) || std::isinf(k)) {
    if (h == -INFINITY || k == -INFINITY) return 0.0;
    if (h == INFINITY) return k == INFINITY ? 1.0 : normal_cdf(k);
    return normal_cdf(h);
  }
  r = std::clamp(r, -1.0, 1.0);
  if (r == 0.0) return normal_cdf(h) * normal_cdf(k);
  return std::clamp(upper_orthant(-h, -k, r), 0.0, 1.0);
}

void ExpectedCount::add(double p) {
  ++trials_;
  mean_ += p;
  // A probability within 1e-12 of 0 or 1 is taken as certain in the
  // interval (its mean counts as it is).
  if (p <= 1e-12) return;
  if (p >= 1.0 - 1e-12) {
    ++certain_;
    return;
  }
  variance_ += p * (1.0 - p);
  third_ += p * (1.0 - p) * (1.0 - 2.0 * p);
  ++uncertain_count_;
  if (!exact_) return;
  uncertain_.push_back(p);
  if (uncertain_.size() > kExactTrials) {
    exact_ = false;
    std::vector<double>().swap(uncertain_);
  }
}

std::int64_t ExpectedCount::quantile(double q) const {
  if (uncertain_count_ == 0) return certain_;
  if (exact_) {
    // The distribution of the uncertain trials' count, one trial at a time.
    std::vector<double> dist(uncertain_.size() + 1, 0.0);
    dist[0] = 1.0;
    for (std::size_t i = 0; i < uncertain_.size(); ++i) {
      const double p = uncertain_[i];
      for (std::size_t j = i + 1; j > 0; --j) dist[j] = dist[j] * (1.0 - p) + dist[j - 1] * p;
      dist[0] *= 1.0 - p;
    }
    double sum = 0.0;
    for (std::size_t j = 0; j < dist.size(); ++j) {
      sum += dist[j];
      // A cumulative sum a rounding short of q reaches it.
      if (sum >= q - 1e-12) return certain_ + static_cast<std::int64_t>(j);
    }
    return certain_ + static_cast<std::int64_t>(uncertain_.size());
  }
  // Refined normal approximation: P(X <= k) = G((k + 0.5 - mu) / sigma),
  // G(x) = Phi(x) + gamma (1 - x^2) phi(x) / 6, gamma the skewness.
  const double mu = mean_ - static_cast<double>(certain_);
  const double sigma = std::sqrt(variance_);
  const double gamma = third_ / (sigma * sigma * sigma);
  auto cdf = [&](std::int64_t k) {
    const double x = (static_cast<double>(k) + 0.5 - mu) / sigma;
    const double density = std::exp(-x * x / 2.0) / std::sqrt(2.0 * kPi);
    return normal_cdf(x) + gamma * (1.0 - x * x) * density / 6.0;
  };
  std::int64_t lo = 0;
  std::int64_t hi = uncertain_count_;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (cdf(mid) >= q) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return certain_ + lo;
}

}  // namespace kvx::orient
