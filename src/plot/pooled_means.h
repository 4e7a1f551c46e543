// No pooled mean over several sets: the groups of a run whose poles fall in
// several sets, or about several separate maxima of the density, are
// marked multimodal, so that the legend and the statistics file give the
// reason instead of a mean no plane has.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/density.h"
#include "orient/sets.h"

namespace kvx::plot {

// The grid on which the separate maxima of the poles' density are found:
// exponential Kamb on the equal-area net, whatever the picture shows.
inline constexpr int kModeCells = 90;

// Where the density of all poles has several separate maxima (exponential
// Kamb on the equal-area net at 2 sigma, whatever the picture shows), or
// the sets asked for found several, the poles of all files (and of the one
// file, when there is one) are multimodal, and so are the weighted ones
// (weighted: null without --weighted). A file of several, or a record group
// (--group-by), whose poles fall in several of the sets, or near several of
// the separate maxima, is multimodal too (orient::spans_sets,
// orient::spanned_modes). groups: the run's, "all" first, then each file's,
// then each record group's; members: the poles of groups[1], groups[2], ...
// in that order, the first `files` of them the files'.
void withhold_pooled_means(std::vector<orient::Group>& groups,
                           std::span<const orient::AxialAccumulator* const> members,
                           std::size_t files, const std::optional<orient::PoleSets>& sets,
                           const orient::PoleDensity& density, orient::AxialStatistics* weighted);

}  // namespace kvx::plot
