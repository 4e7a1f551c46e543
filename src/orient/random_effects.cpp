/*
 * Poles are pooled by reading variance as they arrive. The spread between planes is then estimated
 * from the fixed-effect moments, and each bin is reweighted as a whole by its mean variance, so no
 * pole is revisited.
 */
#include "orient/random_effects.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

void RandomEffectsAccumulator::add(const Vec3& pole, double variance, double weight) {
  const Vec3 p = pole.d < 0.0 ? -pole : pole;
  // The negated test sends a NaN variance here too.
  if (!(variance > 0.0)) {
    // Unknown: counted, weighing nothing.
    unknown_.add(p, 0.0);
    return;
  }
  const double v = std::max(variance, 1e-6);
  fixed_.add(p, 1.0 / (v * radians(1.0) * radians(1.0)));
  // Variance 4 gives key 8; 4.4 gives 8.55, so key 9.
  Bin& bin = bins_[static_cast<int>(std::lround(4.0 * std::log2(v)))];
  bin.poles.add(p, weight);
  bin.variance += v;
  ++bin.count;
}

double RandomEffectsAccumulator::tau2() const {
  const double n = static_cast<double>(fixed_.count);
  if (n < 2.0 || fixed_.weight <= 0.0) return 0.0;
  const Eigen3 axes = principal_axes(fixed_);
  const double q = fixed_.weight * (1.0 - axes.values[0]);
  const double c = fixed_.weight - fixed_.weight2 / fixed_.weight;
  if (c <= 0.0) return 0.0;
  const double tau2 = std::max(0.0, (q - 2.0 * (n - 1.0)) / (2.0 * c));  // radians^2
  // Back to degrees^2, the unit of the bin variances it is added to.
  return tau2 / (radians(1.0) * radians(1.0));
}

AxialStatistics RandomEffectsAccumulator::statistics(const ConeSettings& cones) const {
  const double tau2_degrees = tau2();
  AxialAccumulator all = unknown_;
  for (const auto& [key, bin] : bins_) {
    const double variance = bin.variance / static_cast<double>(bin.count);
    all.add_scaled(bin.poles, 1.0 / (variance + tau2_degrees));
  }
  return all.statistics(AxisKind::poles, cones);
}

}  // namespace kvx::orient
