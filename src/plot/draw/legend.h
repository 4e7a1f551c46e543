// The legend of the picture as a list of entries, each a line of text with
// its swatch, built from what the picture shows; the picture places and
// draws them (picture.h), the layout gives them their room (page_layout.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plot/draw/legend_entry.h"
#include "plot/draw/scene.h"

namespace kvx::plot {

// The legend of what the scene shows. A compact legend (on a page where the
// legend goes under the net, so that a column's figure fits its page) says
// the net and the notation in a note across the page, then each set and the
// lines in one line across it of count, mean, k and alpha95, the density's
// bands as one bar; the eigenvalues are in the statistics file.
std::vector<LegendEntry> legend_entries(const Scene& content);

// The most characters of a title or a set's name in the legend; a longer
// one keeps its beginning and end about a middle ellipsis. (File names are
// shortened to the legend's width when it is laid out.)
inline constexpr std::size_t kLegendNameChars = 40;
std::string abbreviated(std::string_view text, std::size_t chars = kLegendNameChars);

}  // namespace kvx::plot
