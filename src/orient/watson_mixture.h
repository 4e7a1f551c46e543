// Sets of poles as a mixture of bipolar Watson distributions (watson.h), one
// a set, and a uniform one for the poles scattered between them, fitted to
// the poles as axes by EM (Mardia & Jupp 2000, 10.3.2; Dempster, Laird &
// Rubin 1977):
//
//   f(x) = p0 / (4 pi) + sum_j p_j c(kappa_j) exp(kappa_j (mu_j . x)^2).
//
// The E-step gives each pole the probability of each component; the M-step
// takes each mu_j as the principal axis of the probability-weighted
// orientation tensor, kappa_j as the maximum-likelihood concentration for
// its largest eigenvalue (watson_kappa) and each p_j as the component's
// share of the weight. Pole weights weight every sum; a point of the
// sample's grid counts with the weight of its poles.
//
// Starts: the peaks of the smoothed density (local maxima, and the cells far
// from denser ones) and six k-means++ draws from a generator seeded by the
// points themselves; each start runs 10 rounds and the best two by
// likelihood run on until the log-likelihood gains less than 1e-6 a round
// per unit of weight (Biernacki, Celeux & Govaert 2003: short runs to pick
// the start). The fit of largest likelihood is kept, the first on a tie,
// and runs on until it gains less than 1e-7 (at most 100 rounds). The
// points come sorted (axis_points.h), so the fit depends on the poles alone.
//
// Above kDirectPoints points the starts and the choice of the number of sets
// run on the points summed in 64 x 64 equal-area cells (about 2.5 degrees),
// each cell's poles sharing one membership (their second moments are kept
// exactly); each number's BIC is that of its cell fit's parameters over
// every point. Above 30,000 points the fit chosen runs on 256 x 256 cells,
// then at most 10 rounds on every point.
//
// Model choice: BIC = -2 ln L + p ln n (Schwarz 1978), p = 4 per Watson
// component (2 for mu, 1 for kappa, 1 for its weight: the K weights less one
// and the uniform weight), n the effective count (sum w)^2 / sum w^2, the
// log-likelihood of weighted poles taken in units of that count (weights
// all equal: the plain count and likelihood).
//
// kappa is taken as at most kMaxSetKappa: a set no tighter than 1 degree,
// the reading of a compass (the mean sin^2 of its poles' angles to its axis
// at least sin^2 1 degree), so that no component can shrink onto a few
// identical planes and take an unbounded likelihood from them.
#pragma once

#include <array>
#include <vector>

#include "orient/axis_points.h"

namespace kvx::orient {

inline constexpr int kMaxMixtureComponents = 9;
inline constexpr std::size_t kDirectPoints = 4000;
extern const double kMaxSetKappa;

struct WatsonComponent {
  Vec3 axis;  // mu, lower hemisphere
  double kappa = 0.0;
  double weight = 0.0;  // the mixture's proportion p_j
  double log_h = 0.0;   // watson_terms(kappa).log_h
};

// The probabilities of the components for one axis: p[j] for component j,
// then that of the uniform one (after the last component), summing to 1.
using Posterior = std::array<double, kMaxMixtureComponents + 1>;

struct WatsonMixture {
  std::vector<WatsonComponent> components;  // at most kMaxMixtureComponents
  double uniform_weight = 0.0;              // p0

  // The posterior probabilities for one axis (either sign); returns
  // ln f(axis).
  double posterior(const Vec3& axis, Posterior& p) const;
};

struct MixtureFit {
  WatsonMixture model;
  double log_likelihood = 0.0;  // ln L, in units of the effective count
  double bic = 0.0;
  int parameters = 0;  // 4 a component
  int iterations = 0;  // EM rounds of the fit kept
};

struct MixtureChoice {
  MixtureFit fit;                 // the one chosen; no components for no points
  std::vector<MixtureFit> tried;  // each number of components tried, in order
  double effective_count = 0.0;
};

// A fit of `count` components (1 to kMaxMixtureComponents), or, count 0,
// the fits of 1 to kMaxMixtureComponents and the one of least BIC (the
// fewer components on a tie). Fewer components where the points lie in
// fewer places (a component left without weight is dropped).
MixtureChoice fit_watson_mixture(const AxisPoints& points, int count);

}  // namespace kvx::orient
