// No pooled mean over several sets: the groups of a run whose poles fall in
// several sets, or about several separate maxima of the density, are
// marked multimodal, so that the legend and the statistics file give the
// reason instead of a mean no plane has.
#pragma once

#include <optional>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/density.h"
#include "orient/sets.h"

namespace kvx::plot {

// Where the density of all poles has several separate maxima (exponential
// Kamb on the equal-area net at 2 sigma, whatever the picture shows), or
// the sets asked for found several, the poles of all files (and of the one
// file, when there is one) are multimodal, and so are the weighted ones
// (weighted: null without --weighted). Of several files, a file whose poles
// fall in several of the sets, or near several of the separate maxima, is
// multimodal too (orient::spans_sets, orient::spanned_modes). groups: the
// run's, "all" first, then each file's.
void withhold_pooled_means(std::vector<orient::Group>& groups,
                           const std::optional<orient::PoleSets>& sets,
                           const orient::PoleDensity& density, const orient::RunStatistics& run,
                           orient::AxialStatistics* weighted);

}  // namespace kvx::plot
