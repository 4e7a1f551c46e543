// Density of poles by exponential Kamb counting (Vollmer, 1995).
//
// Each pole p adds w(x) = exp(f (|x . p| - 1)) at a direction x, with
// f = 2 (1 + n / 9) for n poles. For poles spread uniformly the sum has
// standard deviation about sigma = sqrt(n (f / 2 - 1)) / f and mean
// n (1 - exp(-f)) / f, that is 3 (1 - exp(-f)) sigma: 2.67 sigma for one
// pole, 2.96 for ten, 3 sigma (as with Kamb's counting circle) for many
// (uniform_kamb_sigmas). The density is given in units of
// sigma on a square grid of the net, evaluated just beyond the primitive
// too so that contours meet it smoothly.
//
// f depends on the final count, so the poles are kept until the end, in a
// PoleSample (exact up to its capacity, beyond that as counts on its fine
// equal-area grid); memory is bounded either way. The sets are clustered
// from the same sample (sample()), so the poles are held once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stereonet/geometry.h"
#include "stereonet/pole_sample.h"

namespace kvx::stereonet {

struct DensityGrid {
  int size = 0;                // nodes along each side
  double origin = 0.0;         // net coordinate of node 0 (both axes)
  double spacing = 0.0;        // distance between nodes
  std::vector<double> sigmas;  // density in sigma units; -1 outside the grid's disc
  double maximum = 0.0;
  std::int64_t poles = 0;

  double at(int i, int j) const {
    return sigmas[static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(i)];
  }
  double x(int i) const { return origin + spacing * i; }
};

class KambDensity {
 public:
  static constexpr std::size_t exact_capacity = PoleSample::exact_capacity;
  static constexpr int histogram_cells = PoleSample::grid_cells;

  // The density counts poles; a weight is kept for the sets' statistics.
  void add(const Vec3& pole, double weight = 1.0) { sample_.add(pole, weight); }
  std::int64_t count() const { return sample_.count(); }
  const PoleSample& sample() const { return sample_; }

  // The density on a grid of about `cells` cells across the primitive's
  // diameter, for the given net.
  DensityGrid grid(Net net, int cells) const;

 private:
  PoleSample sample_;
};

// The expected density of n uniformly spread poles, in sigma units (above).
// Poles as axes.
double uniform_kamb_sigmas(double n);

// The density of Kamb counting at direction x of a small set of poles, in
// sigma units, computed directly: for the tests.
double kamb_sigmas_at(const std::vector<Vec3>& poles, const Vec3& x);

// One filled band of contours: the region where the density is at least
// `level` (sigma units), as closed rings of net points.
struct ContourBand {
  double level = 0.0;
  std::vector<std::vector<Point>> rings;
};

// Levels at multiples of a step of 2, 4, 6, 8, 10, 20, 50, 100... sigma chosen so
// that at most max_bands bands lie below the maximum.
double contour_step(double maximum, int max_bands);
std::vector<ContourBand> contour_bands(const DensityGrid& grid, double step);

}  // namespace kvx::stereonet
