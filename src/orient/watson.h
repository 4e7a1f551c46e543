// The Watson distribution of axes on the sphere, bipolar (a cluster about
// the axis mu), with concentration kappa >= 0 (Mardia & Jupp 2000, 9.4.2):
//
//   f(x) = exp(kappa (mu . x)^2) / (4 pi M(kappa)),
//   M(kappa) = M(1/2, 3/2, kappa) = integral over [0, 1] of exp(kappa t^2) dt,
//
// a density over the whole sphere that gives x and -x alike (axes). kappa = 0
// is the uniform density 1 / (4 pi). Everything here is in double precision
// and stays finite for any kappa the set finder uses (up to 1e7).
#pragma once

namespace kvx::orient {

// ln(4 pi): the uniform density of axes is exp(-kLog4Pi).
inline constexpr double kLog4Pi = 2.5310242469692907;

// What the density and its fit need of M at one kappa >= 0:
//   log_h = ln(M(kappa)) - kappa (so that ln f = -ln(4 pi) - log_h +
//           kappa ((mu . x)^2 - 1), which loses nothing when kappa is large);
//   mean  = E[(mu . x)^2] = d ln M / d kappa, from 1/3 (kappa = 0) to 1;
//   slope = d mean / d kappa, the variance of (mu . x)^2 (for Newton's steps).
// By the power series of M up to kappa = 40 and its asymptotic series (that
// of Dawson's integral) above, each to about 1e-15 relative.
struct WatsonTerms {
  double log_h = 0.0;
  double mean = 1.0 / 3.0;
  double slope = 4.0 / 45.0;
};
WatsonTerms watson_terms(double kappa);

// The log density at an axis whose (mu . x)^2 is c2 (0 to 1).
inline double watson_log_density(const WatsonTerms& t, double kappa, double c2) {
  return -kLog4Pi - t.log_h + kappa * (c2 - 1.0);
}

// The maximum-likelihood kappa of axes whose mean (mu . x)^2 about their
// principal axis is r (the largest eigenvalue of their orientation tensor,
// trace 1): the root of E[(mu . x)^2] = r, started from Sra & Karp's (2013)
// approximation B(r) and polished by Newton steps inside their bounds
// L(r) < kappa < U(r). 0 for r <= 1/3 (no tighter than uniform); r is taken
// as at most 1 - 1e-7 (kappa about 1e7).
double watson_kappa(double r);

}  // namespace kvx::orient
