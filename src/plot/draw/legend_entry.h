// One entry of the legend (legend.h): a line of text with its swatch, and
// whether the scene's legend is compact (its entries across the page).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plot/draw/page_geometry.h"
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

// True when the scene's legend is compact: on a page where the legend goes
// under the net (net_at_left false).
inline bool compact_legend(const Scene& content) {
  return !net_at_left(content.width, content.legend);
}

}  // namespace kvx::plot
