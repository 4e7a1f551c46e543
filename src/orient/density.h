// The density of poles, taken as axes, on a square grid of the net, by one
// of three counting methods:
//
// - exponential Kamb (Vollmer 1995): each pole p adds
//   w(x) = exp(f (|x . p| - 1)) at a direction x, with f = 2 (1 + n / 9) for
//   n poles. For poles spread uniformly the sum has standard deviation about
//   sigma = sqrt(n (f / 2 - 1)) / f and mean n (1 - exp(-f)) / f, that is
//   3 (1 - exp(-f)) sigma: 2.67 sigma for one pole, 2.96 for ten, 3 sigma
//   for many (uniform_kamb_sigmas). In units of sigma.
// - Kamb (1959): the poles in a counting cone about x whose area is the
//   fraction A = 9 / (n + 9) of the hemisphere (half-angle t with
//   cos t = 1 - A), so that n uniform poles put n A = 3 sigma in it, sigma
//   = sqrt(n A (1 - A)) the binomial standard deviation. In units of sigma.
// - Schmidt: the poles in the counting circle of 1% of the hemisphere's
//   area (cos t = 0.99, t = 8.1 degrees), in percent of all the poles: 1%
//   where they are spread uniformly.
//
// The grid is evaluated just beyond the primitive too (there the net shows
// the upper hemisphere, where the opposite ends of the axes lie), so that
// contours meet the primitive smoothly.
//
// The counting widths depend on the final count, so the poles are kept
// until the end, in a PoleSample: exact up to its capacity, beyond that in
// the spool given (a temporary file), so that every pole counts where it lies however narrow
// the kernel (0.12 degrees at 1,000,000 poles, narrower than the sample's
// cells) while memory stays bounded. The sets are clustered from the same
// sample (sample()), so the poles are held once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "orient/attitude.h"
#include "orient/density_grid.h"
#include "orient/pole_sample.h"
#include "orient/projection.h"

namespace kvx::orient {

enum class ContourMethod { exp_kamb, kamb, schmidt };

// True when the method's unit is sigma, false for percent (Schmidt).
inline bool in_sigmas(ContourMethod method) { return method != ContourMethod::schmidt; }

class PoleDensity {
 public:
  static constexpr std::size_t exact_capacity = PoleSample::exact_capacity;
  static constexpr int histogram_cells = PoleSample::grid_cells;

  // spool: where the poles beyond exact_capacity are kept one by one; none:
  // beyond it the density is counted from the sample's cells.
  explicit PoleDensity(std::unique_ptr<PoleSpool> spool = nullptr) : sample_(std::move(spool)) {}

  // Each pole counts with its weight (Terzaghi's), the weights scaled to sum
  // to the number of poles; the sets' statistics take the same weights.
  // Throws std::runtime_error when the poles cannot be kept.
  void add(const Vec3& pole, double weight = 1.0) { sample_.add(pole, weight); }
  std::int64_t count() const { return sample_.count(); }
  const PoleSample& sample() const { return sample_; }

  // The density on a grid of about `cells` cells across the primitive's
  // diameter, for the given net. Throws std::runtime_error when the poles
  // kept on disk cannot be read.
  // A grid kept by keep_grids is returned as it was kept, while no pole has
  // been added since.
  DensityGrid grid(Net net, int cells, ContourMethod method = ContourMethod::exp_kamb) const;

  // Works out the exponential Kamb grids asked for in one pass over the
  // poles (the spool read once, each pole's place on a net found once for
  // its grids), each the same to the bit as grid() alone, and keeps them
  // for grid() to return. For a run that asks for several grids of the same
  // poles. Throws std::runtime_error when the poles kept on disk cannot be
  // read.
  struct GridAsked {
    Net net = Net::equal_area;
    int cells = 0;
  };
  void keep_grids(std::span<const GridAsked> asked);

 private:
  struct KeptGrid {
    GridAsked asked;
    DensityGrid grid;
  };
  PoleSample sample_;
  std::vector<KeptGrid> kept_;
  std::int64_t kept_count_ = -1;  // the count of poles when kept_ was worked out
};

// The expected density of n uniformly spread poles, in the method's unit:
// 3 (1 - exp(-f)) sigma for exponential Kamb (above), 3 sigma for Kamb, 1%
// for Schmidt. Poles as axes.
double uniform_density(ContourMethod method, double n);
double uniform_kamb_sigmas(double n);

}  // namespace kvx::orient
