// Contours of a density grid: the levels drawn, and for each level the
// region where the density reaches it as closed rings of net points.
#pragma once

#include <vector>

#include "orient/density_grid.h"
#include "orient/projection.h"

namespace kvx::orient {

// One filled band of contours: the region where the density is at least
// `level`, as closed rings of net points, counter-clockwise round the higher
// density.
struct ContourBand {
  double level = 0.0;
  std::vector<std::vector<Point>> rings;
};

// A step of 2, 4, 6, 8, 10, 20, 50, 100, 200, 500... chosen so that at most
// max_bands multiples of it lie below the maximum (sigma units).
double contour_step(double maximum, int max_bands);
// A step of 1, 2, 5, 10, 20, 50... chosen in the same way (percent).
double percent_step(double maximum, int max_bands);

// first, first + step, first + 2 step... up to the maximum (none when the
// maximum is below first).
std::vector<double> stepped_levels(double first, double step, double maximum);

// The band of each level, in their order (a level above the maximum has no
// ring).
std::vector<ContourBand> contour_bands(const DensityGrid& grid, const std::vector<double>& levels);

}  // namespace kvx::orient
