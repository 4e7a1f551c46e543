// The legend of the picture as a list of entries, each a line of text with
// its swatch, built from what the picture shows; the picture places and
// draws them (picture.h), the layout gives them their room (layout.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/draw/scene.h"

namespace kvx::plot {

struct LegendEntry {
  enum class Kind {
    heading,     // a bold line
    text,        // an indented line
    file,        // a file's name, its colour's dot before it (none for index 0)
    group,       // a record group's name (--group-by), its colour's dot before it
    band,        // a density band, its colour's square before it
    level,       // a contour level drawn as a line only, its line before it
    mean,        // a mean plane, the mean marker before it (index: the set, 0: all planes)
    girdle,      // the best-fit girdle, a dashed line before it
    set,         // a set's name, its pole marker before it
    unassigned,  // the poles in no set, their marker before it
    line,        // the lines, a line's marker (a plus sign) before it
    zone,        // a kinematic mode's zone, its shading before it (index: kinematic_legend.h)
    gap,         // half a line of space
    note,        // a line without a swatch (a compact legend's first)
    scale,       // the density bands as a bar of their colours, `levels` under it
  };
  LegendEntry() = default;
  LegendEntry(Kind k, std::string t = {}, int i = 0) : kind(k), text(std::move(t)), index(i) {}
  Kind kind = Kind::text;
  std::string text;                 // the text as it is shown (escaped when written)
  int index = 0;                    // file, group, band (level) or set number, from 1
  std::vector<std::string> levels;  // a scale's: the bands' lower levels
  bool across = false;  // on a page whose net spans it: a line across the page above the columns
};

// The legend of what the scene shows. A compact legend (on a page where the
// legend goes under the net, so that a column's figure fits its page) says
// the net and the notation in a note across the page, then each set and the
// lines in one line across it of count, mean, k and alpha95, the density's
// bands as one bar; the eigenvalues are in the statistics file.
std::vector<LegendEntry> legend_entries(const Scene& content);
// True when the scene's legend is compact.
bool compact_legend(const Scene& content);

// The most characters of a title or a set's name in the legend; a longer
// one keeps its beginning and end about a middle ellipsis. (File names are
// shortened to the legend's width when it is laid out.)
inline constexpr std::size_t kLegendNameChars = 40;
std::string abbreviated(std::string_view text, std::size_t chars = kLegendNameChars);

}  // namespace kvx::plot
