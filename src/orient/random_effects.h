// Weights that know the natural spread of the planes as well as how well
// each is measured: the random-effects model of meta-analysis, each pole
// weighing 1 / (s_i^2 + tau^2), s_i^2 its reading variance (per axis of the
// tangent plane) and tau^2 the spread between planes, estimated by
// DerSimonian & Laird (1986) in the two dimensions of the tangent plane:
//   Q = sum w_i |d_i|^2 (w_i = 1 / s_i^2, d_i the pole's offset from the
//       mean of the fixed-effect weights, |d_i|^2 = sin^2 of its angle:
//       Q = sum w (1 - S1) of the w-weighted tensor),
//   tau^2 = max(0, (Q - 2 (n - 1)) / (2 (sum w - sum w^2 / sum w))).
// With no spread beyond the readings' tau^2 is 0 and the weights are the
// readings'; with a spread far above them they tend to equal weights.
//
// Memory is bounded: the poles are kept in accumulators by their variance,
// 4 to a doubling (each variance within 9% of its accumulator's mean, so a
// weight within 9% of its own), each accumulator bounded (axial_statistics.h).
#pragma once

#include <cstdint>
#include <map>

#include "orient/axial_statistics.h"

namespace kvx::orient {

class RandomEffectsAccumulator {
 public:
  // A pole, its reading variance per axis (degrees^2; at least 1e-6; 0 or
  // less: unknown, the pole counted with no weight) and a weight of its own
  // (Terzaghi's, or 1) that multiplies the variance's.
  void add(const Vec3& pole, double variance, double weight = 1.0);
  std::int64_t count() const { return fixed_.count + unknown_.count(); }
  // DerSimonian and Laird's tau^2, degrees^2 (0 for fewer than two poles).
  double tau2() const;
  // The statistics with the weights weight / (variance + tau^2).
  AxialStatistics statistics(const ConeSettings& cones = {}) const;

 private:
  struct Bin {
    AxialAccumulator poles;  // weighted by the poles' own weights
    double variance = 0.0;   // sum of the poles' variances
    std::int64_t count = 0;
  };
  AxialMoments fixed_;        // weights 1 / variance (radians^-2)
  AxialAccumulator unknown_;  // the poles of unknown variance, weighing 0
  std::map<int, Bin> bins_;   // by round(4 log2 variance)
};

}  // namespace kvx::orient
