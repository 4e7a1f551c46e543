#include "orient/watson.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

namespace {

// Up to here the power series, above it the asymptotic one: at 40 the
// series' largest term is 4e16 (double holds the sum to 1e-16), and the
// asymptotic series' smallest term 6e-18.
constexpr double kSeriesLimit = 40.0;

// M = sum kappa^n / (n! (2n + 1)), and the integrals of t^2 and t^4 times
// exp(kappa t^2) likewise with 2n + 3 and 2n + 5: every term positive.
WatsonTerms series_terms(double kappa) {
  double a = 1.0;  // kappa^n / n!
  double s0 = 0.0;
  double s1 = 0.0;
  double s2 = 0.0;
  for (int n = 0; n < 400; ++n) {
    const double twice = 2.0 * n;
    s0 += a / (twice + 1.0);
    s1 += a / (twice + 3.0);
    s2 += a / (twice + 5.0);
    if (n > kappa && a < 1e-17 * s0) break;
    a *= kappa / (n + 1.0);
  }
  WatsonTerms t;
  t.log_h = std::log(s0) - kappa;
  t.mean = s1 / s0;
  t.slope = s2 / s0 - t.mean * t.mean;
  return t;
}

// exp(-kappa) M = (1 / (2 kappa)) A, A = sum c_n, c_0 = 1, c_n = c_(n-1)
// (2n - 1) / (2 kappa), stopped at its smallest term. Then
// mean = 1 / A - 1 / (2 kappa), and its slope from dA/dkappa =
// -sum n c_n / kappa, without the cancellation of E[t^4] - mean^2.
WatsonTerms asymptotic_terms(double kappa) {
  double c = 1.0;
  double sum = 1.0;
  double moment = 0.0;  // sum n c_n
  for (int n = 1; n < 400; ++n) {
    const double next = c * (2.0 * n - 1.0) / (2.0 * kappa);
    if (next >= c || next < 1e-18 * sum) break;
    c = next;
    sum += c;
    moment += n * c;
  }
  WatsonTerms t;
  t.log_h = std::log(sum) - std::log(2.0 * kappa);
  t.mean = 1.0 / sum - 1.0 / (2.0 * kappa);
  t.slope = moment / (kappa * sum * sum) + 1.0 / (2.0 * kappa * kappa);
  return t;
}

}  // namespace

WatsonTerms watson_terms(double kappa) {
  return kappa <= kSeriesLimit ? series_terms(kappa) : asymptotic_terms(kappa);
}

double watson_kappa(double r) {
  if (!(r > 1.0 / 3.0)) return 0.0;
  r = std::min(r, 1.0 - 1e-7);
  // Sra & Karp (2013), of a = 1/2 and c = 3/2 (axes in three dimensions).
  const double base = (1.5 * r - 0.5) / (r * (1.0 - r));
  double lo = base * (2.0 - r);
  double hi = base * (1.0 + 2.0 * r);
  double kappa = 0.5 * base * (1.0 + std::sqrt(1.0 + 20.0 * r * (1.0 - r)));
  // The bounds hold as published; a bracket that did not would be widened.
  while (lo > 0.0 && watson_terms(lo).mean > r) lo *= 0.5;
  while (watson_terms(hi).mean < r) hi *= 2.0;
  for (int step = 0; step < 100; ++step) {
    const WatsonTerms t = watson_terms(kappa);
    const double f = t.mean - r;
    if (f == 0.0) break;
    (f > 0.0 ? hi : lo) = kappa;
    double next = kappa - f / t.slope;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - kappa) <= 1e-15 * kappa || hi - lo <= 1e-15 * hi) {
      kappa = next;
      break;
    }
    kappa = next;
  }
  return kappa;
}

}  // namespace kvx::orient
