/*
 * Marks as multimodal the groups whose poles spread over several sets or density maxima. The
 * maxima come once from the density of all poles; the pooled groups take them whole, while the
 * other groups are tested on their own poles. With neither several maxima nor several sets,
 * nothing is changed.
 */
#include "plot/pooled_means.h"

#include <utility>

#include "orient/density_maxima.h"

namespace kvx::plot {

namespace {

// The separate modes of the density of all poles (density_maxima.h), found
// at the first level, 2 sigma.
std::vector<orient::DensityMaximum> density_modes(const orient::PoleDensity& density) {
  if (density.count() < 3) return {};
  const orient::DensityGrid grid =
      density.grid(orient::Net::equal_area, kModeCells, orient::ContourMethod::exp_kamb);
  return orient::density_modes(grid, orient::density_maxima(grid, orient::Net::equal_area, 2.0),
                               2.0, static_cast<double>(density.count()));
}

}  // namespace

void withhold_pooled_means(std::vector<orient::Group>& groups,
                           std::span<const orient::AxialAccumulator* const> members,
                           std::size_t files, const std::optional<orient::PoleSets>& sets,
                           const orient::PoleDensity& density, orient::AxialStatistics* weighted) {
  std::vector<orient::DensityMaximum> modes = density_modes(density);
  // A single maximum is dropped, so from here an empty list means there are not several.
  if (modes.size() < 2) modes.clear();
  const bool several_sets = sets && sets->size() >= 2;
  if (modes.empty() && !several_sets) return;
  // "all", and a lone file, are the pooled poles themselves.
  const std::size_t pooled = files == 1 ? 2 : 1;
  for (std::size_t k = 0; k < pooled && k < groups.size(); ++k) {
    if (groups[k].statistics.count > 0) orient::mark_multimodal(groups[k].statistics, modes);
  }
  // "all" has no entry in members, so groups[k] pairs with members[k - 1]; with one file, k starts
  // at 2 and members[1] is the first record group.
  for (std::size_t k = pooled; k < groups.size() && k - 1 < members.size(); ++k) {
    orient::AxialStatistics& s = groups[k].statistics;
    if (s.count == 0) continue;
    const orient::AxialAccumulator& poles = *members[k - 1];
    // Several sets take precedence: the maxima are then not tried, even for a group that spans no
    // sets.
    if (several_sets) {
      if (orient::spans_sets(poles, *sets)) orient::mark_multimodal(s);
    } else if (std::vector<orient::DensityMaximum> spanned = orient::spanned_modes(poles, modes);
               !spanned.empty()) {
      orient::mark_multimodal(s, std::move(spanned));
    }
  }
  if (weighted != nullptr && weighted->count > 0) orient::mark_multimodal(*weighted, modes);
}

}  // namespace kvx::plot
