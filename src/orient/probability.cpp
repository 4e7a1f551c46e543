#include "orient/probability.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "orient/vec3.h"

namespace kvx::orient {

namespace {

// Gauss-Legendre nodes in (0, 1) and weights of 6, 12 and 20 points, half of
// each symmetric rule.
constexpr std::array<double, 3> kX6 = {0.9324695142031522, 0.6612093864662647, 0.2386191860831970};
constexpr std::array<double, 3> kW6 = {0.1713244923791705, 0.3607615730481384, 0.4679139345726904};
constexpr std::array<double, 6> kX12 = {0.9815606342467191, 0.9041172563704750, 0.7699026741943050,
                                        0.5873179542866171, 0.3678314989981802, 0.1252334085114692};
constexpr std::array<double, 6> kW12 = {0.04717533638651177, 0.1069393259953183,
                                        0.1600783285433464,  0.2031674267230659,
                                        0.2334925365383547,  0.2491470458134029};
constexpr std::array<double, 10> kX20 = {0.9931285991850949, 0.9639719272779138, 0.9122344282513259,
                                         0.8391169718222188, 0.7463319064601508, 0.6360536807265150,
                                         0.5108670019508271, 0.3737060887154196, 0.2277858511416451,
                                         0.07652652113349733};
constexpr std::array<double, 10> kW20 = {
    0.01761400713915212, 0.04060142980038694, 0.06267204833410906, 0.08327674157670475,
    0.1019301198172404,  0.1181945319615184,  0.1316886384491766,  0.1420961093183821,
    0.1491729864726037,  0.1527533871307259};

struct Rule {
  const double* x;
  const double* w;
  std::size_t n;
};

Rule rule_for(double r) {
  const double a = std::fabs(r);
  if (a < 0.3) return {kX6.data(), kW6.data(), kX6.size()};
  if (a < 0.75) return {kX12.data(), kW12.data(), kX12.size()};
  return {kX20.data(), kW20.data(), kX20.size()};
}

// P(X > h, Y > k), Genz (2004).
double upper_orthant(double h, double k, double r) {
  constexpr double two_pi = 2.0 * kPi;
  const Rule g = rule_for(r);
  double hk = h * k;
  double bvn = 0.0;
  if (std::fabs(r) < 0.925) {
    // Phi(-h) Phi(-k) + 1 / (2 pi) int_0^asin r exp(-(h^2 + k^2 - 2 h k
    // sin t) / (2 cos^2 t)) dt.
    const double hs = (h * h + k * k) / 2.0;
    const double asr = std::asin(r) / 2.0;
    for (std::size_t i = 0; i < g.n; ++i) {
      for (const double x : {1.0 - g.x[i], 1.0 + g.x[i]}) {
        const double sn = std::sin(asr * x);
        bvn += g.w[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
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
    for (std::size_t i = 0; i < g.n; ++i) {
      for (const double x : {1.0 - g.x[i], 1.0 + g.x[i]}) {
        const double xs = (a * x) * (a * x);
        asr = -(bs / xs + hk) / 2.0;
        if (asr <= -100.0) continue;
        const double sp = 1.0 + c * xs * (1.0 + 5.0 * d * xs);
        const double rs = std::sqrt(1.0 - xs);
        const double ep = std::exp(-(hk / 2.0) * xs / ((1.0 + rs) * (1.0 + rs))) / rs;
        sum += g.w[i] * std::exp(asr) * (sp - ep);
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
