#include "orient/watson.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx::orient {
namespace {

// The integrals of t^m exp(kappa (t^2 - 1)) over [0, 1] for m = 0, 2, 4, by
// Simpson's rule on 400,000 intervals; for kappa above 40 only over
// [1 - 40 / kappa, 1], beyond which the integrand is below exp(-79).
struct Quadrature {
  double m0 = 0.0;
  double m2 = 0.0;
  double m4 = 0.0;
};
Quadrature watson_quadrature(double kappa) {
  constexpr int n = 400000;
  const double from = kappa > 40.0 ? 1.0 - 40.0 / kappa : 0.0;
  const double h = (1.0 - from) / n;
  Quadrature q;
  for (int i = 0; i <= n; ++i) {
    const double t = from + i * h;
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    const double f = w * std::exp(kappa * (t * t - 1.0));
    q.m0 += f;
    q.m2 += f * t * t;
    q.m4 += f * t * t * t * t;
  }
  q.m0 *= h / 3.0;
  q.m2 *= h / 3.0;
  q.m4 *= h / 3.0;
  return q;
}

// The series and the asymptotic expansion against the quadrature, on both
// sides of where one takes over from the other (40).
TEST(Watson, TermsAgainstQuadrature) {
  for (const double kappa : {0.0, 1e-6, 0.3, 2.0, 10.0, 39.9, 40.0, 40.1, 75.0, 400.0, 3000.0}) {
    SCOPED_TRACE(kappa);
    const Quadrature q = watson_quadrature(kappa);
    const WatsonTerms t = watson_terms(kappa);
    EXPECT_NEAR(t.log_h, std::log(q.m0), 1e-12);
    EXPECT_NEAR(t.mean / (q.m2 / q.m0), 1.0, 1e-12);
    const double variance = q.m4 / q.m0 - (q.m2 / q.m0) * (q.m2 / q.m0);
    EXPECT_NEAR(t.slope / variance, 1.0, 1e-7);
  }
  // kappa = 0 is the uniform density: M = 1, E[c^2] = 1/3, its variance
  // 1/5 - 1/9.
  const WatsonTerms uniform = watson_terms(0.0);
  EXPECT_EQ(uniform.log_h, 0.0);
  EXPECT_DOUBLE_EQ(uniform.mean, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(uniform.slope, 4.0 / 45.0);
  // Large kappa: the density tends to two opposite normal spots, mean
  // 1 - 1/kappa (Mardia & Jupp 2000, 9.4.2).
  EXPECT_NEAR(watson_terms(1e6).mean, 1.0 - 1e-6, 1e-11);
  EXPECT_TRUE(std::isfinite(watson_terms(1e7).log_h));
}

// The maximum-likelihood kappa solves E[(mu . x)^2] = r: checked by the
// quadrature's mean at the kappa found, and against Sra & Karp's (2013)
// bounds L(r) < kappa < U(r).
TEST(Watson, KappaSolvesTheLikelihoodEquation) {
  for (const double r : {0.34, 0.4, 0.5, 0.7, 0.9, 0.95, 0.99, 0.999}) {
    SCOPED_TRACE(r);
    const double kappa = watson_kappa(r);
    const Quadrature q = watson_quadrature(kappa);
    EXPECT_NEAR(q.m2 / q.m0, r, 1e-11);
    const double base = (1.5 * r - 0.5) / (r * (1.0 - r));
    EXPECT_GT(kappa, base * (2.0 - r));
    EXPECT_LT(kappa, base * (1.0 + 2.0 * r));
  }
  EXPECT_EQ(watson_kappa(1.0 / 3.0), 0.0);
  EXPECT_EQ(watson_kappa(0.2), 0.0);
  EXPECT_EQ(watson_kappa(std::nan("")), 0.0);
  EXPECT_NEAR(watson_kappa(1.0), 1e7, 1.0);  // taken as 1 - 1e-7
}

}  // namespace
}  // namespace kvx::orient
