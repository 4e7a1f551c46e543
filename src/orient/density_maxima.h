// The peaks of a density grid (density.h): every local maximum as an axis,
// with how far it stands out from the maxima around it, and which of them
// are separate modes of the poles rather than the counting's noise.
#pragma once

#include <vector>

#include "orient/density_grid.h"
#include "orient/projection.h"

namespace kvx::orient {

struct DensityMaximum {
  Vec3 axis{};         // the grid node's direction, lower hemisphere
  double value = 0.0;  // the density there, in the grid's unit
  // Topographic prominence: the rise above the highest saddle by which the
  // maximum joins a higher one (for the highest: its value). Axes: the grid
  // wraps through the primitive to the opposite side.
  double prominence = 0.0;
};

// Every local maximum of the grid of the net (its nodes, 8 neighbours each,
// joined across the primitive to the node nearest their opposite) whose
// density is at least `lowest`, highest first (ties: first in the grid's
// row order). A plateau is one maximum.
std::vector<DensityMaximum> density_maxima(const DensityGrid& grid, Net net, double lowest);

// The maxima (density_maxima of the grid, at the level `lowest`) of an
// exponential Kamb grid in sigma (density.h) of n poles that are separate
// modes: the highest, and every other whose prominence exceeds what the
// counting's noise gives at the 5% level. A count at density D (sigma) has
// the standard deviation sqrt(D / 3) about (the kernel's sum is nearly a
// Poisson count, 3 sigma where the poles are uniform), so a peak D over a
// saddle S is noise within z sqrt((D + S) / 3); z is the normal quantile of
// 0.05 / M (Bonferroni), M the counting areas where noise could raise a
// peak: the f / 2 = 1 + n / 9 of the hemisphere in the share of the net's
// area (nodes of an equal-area grid) where the density reaches `lowest`, at
// least 1. So a single cluster shows one mode, and a set of ten poles beside
// hundreds far away is a mode of its own.
std::vector<DensityMaximum> density_modes(const DensityGrid& grid,
                                          const std::vector<DensityMaximum>& maxima, double lowest,
                                          double n);

}  // namespace kvx::orient
