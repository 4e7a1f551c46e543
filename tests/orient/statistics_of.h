// The statistics of poles held in memory, for the tests: the moments, the
// principal axes and the resultant of the poles turned to the side of the
// principal axis, through the library's own steps (orient/axial_statistics.h).
// Axes; weights: none for all 1.
#pragma once

#include <vector>

#include "orient/axial_statistics.h"

namespace kvx_test {

inline kvx::orient::AxialStatistics statistics_of(const std::vector<kvx::orient::Vec3>& poles,
                                                  const std::vector<double>& weights = {},
                                                  const kvx::orient::ConeSettings& cones = {}) {
  using kvx::orient::Vec3;
  kvx::orient::AxialMoments m;
  for (std::size_t i = 0; i < poles.size(); ++i)
    m.add(poles[i], weights.empty() ? 1.0 : weights[i]);
  const kvx::orient::Eigen3 axes = kvx::orient::principal_axes(m);
  Vec3 turned;
  std::vector<Vec3> weighted;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    const double w = weights.empty() ? 1.0 : weights[i];
    const Vec3 v{poles[i].e * w, poles[i].n * w, poles[i].d * w};
    const double side = kvx::orient::dot(v, axes.vectors[0]) >= 0.0 ? 1.0 : -1.0;
    turned = {turned.e + side * v.e, turned.n + side * v.n, turned.d + side * v.d};
    weighted.push_back(v);
  }
  return kvx::orient::axial_statistics(m, axes, turned, kvx::orient::AxisKind::poles, &weighted,
                                       cones);
}

}  // namespace kvx_test
