// Density of poles by exponential Kamb counting (Vollmer, 1995).
//
// Each pole p adds w(x) = exp(f (|x . p| - 1)) at a direction x, with
// f = 2 (1 + n / 9) for n poles. For poles spread uniformly the sum has mean
// n / f and standard deviation sigma = sqrt(n (f / 2 - 1)) / f, so the mean is
// 3 sigma, as with Kamb's counting circle. The density is given in units of
// sigma on a square grid of the net, evaluated just beyond the primitive
// too so that contours meet it smoothly.
//
// f depends on the final count, so the poles are kept until the end: exactly
// up to exact_capacity poles, and beyond that as counts on a fine equal-area
// grid of 1024 x 1024 cells (cells of 0.16 degrees at most, well below the
// counting width of so many poles). Memory is bounded either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "stereonet/geometry.h"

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
  static constexpr std::size_t exact_capacity = 100'000;
  static constexpr int histogram_cells = 1024;

  void add(const Vec3& pole);
  std::int64_t count() const { return count_; }

  // The density on a grid of about `cells` cells across the primitive's
  // diameter, for the given net.
  DensityGrid grid(Net net, int cells) const;

 private:
  // Calls f(direction, weight) for each pole, or each cell of the fine grid.
  template <class F>
  void for_each_point(F&& f) const;
  void bin(const Vec3& pole);

  std::int64_t count_ = 0;
  std::vector<float> exact_;  // e, n, d of each pole while there are few
  std::unique_ptr<std::uint32_t[]> histogram_;
};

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
