// The legend of the picture as a list of entries, each a line of text with
// its swatch, built from what the picture shows; the picture places and
// draws them (picture.h), the layout gives them their room (layout.h).
#pragma once

#include <string>
#include <vector>

#include "stereonet/plot_content.h"

namespace kvx::stereonet {

struct LegendEntry {
  enum class Kind {
    heading,  // a bold line
    text,     // an indented line
    file,     // a file's name, its colour's dot before it
    band,     // a density band, its colour's square before it
    level,    // a contour level drawn as a line only, its line before it
    mean,     // the mean plane, the mean marker before it
    girdle,   // the best-fit girdle, a dashed line before it
    gap,      // half a line of space
  };
  Kind kind = Kind::text;
  std::string text;  // the text as it is shown (escaped when written)
  int index = 0;     // file number or band (level) number, from 1
};

std::vector<LegendEntry> legend_entries(const PlotContent& content);

// "045/30": a plane's strike and dip in three and two digits.
std::string strike_dip_text(const StrikeDip& sd);

}  // namespace kvx::stereonet
