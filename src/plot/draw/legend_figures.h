// A group's statistics as the legend's lines (legend.h): its counts, the
// mean plane (or line) with k and alpha95, the eigenvalues and shape, and
// the notes beside them (the shape test undecided, the 95% regions, a
// window's bias); or the reason there is no pooled mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orient/axial_statistics.h"
#include "plot/draw/legend_entry.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

// Symbols as UTF-8.
inline constexpr const char* kLegendDegree = "\xC2\xB0";
inline constexpr const char* kLegendAlpha95 =
    "\xCE\xB1"
    "95";

// "1 plane", "1,234 planes".
std::string planes_text(std::int64_t n);
// "12 planes", "12 planes, 3 lines".
std::string counts_text(std::int64_t planes, std::int64_t lines);

// What a group's statistics give: the mean plane with k and alpha95 (for
// every shape but multimodal, whose reason is given instead); a cluster's
// line carries the mean's marker. mean_index: the set whose marker stands
// before a mean; compact: the plane's attitude without its words.
LegendEntry figures_entry(const orient::AxialStatistics& s, int mean_index, Notation notation,
                          bool compact = false);
// "Eigenvalues 0.812, 0.120, 0.068; cluster".
LegendEntry eigenvalues_entry(const orient::AxialStatistics& s);
// The notes beside a group's figures: the shape test's where it did not
// decide, the 95% regions of the mean axis and of the girdle axis, a
// window's bias.
void add_group_notes(std::vector<LegendEntry>& out, const orient::AxialStatistics& s);
// What the statistics of lines give, as figures_entry for planes: the mean
// line with k and alpha95 (a cluster), the girdle axis, or neither.
std::string line_figures_text(const orient::AxialStatistics& s);

}  // namespace kvx::plot
