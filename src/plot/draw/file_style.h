// How each input file's planes and poles look: a colour, a marker shape
// (marks.h) and a dash pattern for the great circles, never the same for
// two files.
//
// The first seven files get the seven colours of a palette readable with
// the common colour-vision deficiencies, as circles; the next seven the
// same colours as squares, then triangles, diamonds, inverted triangles
// and crosses (42 files), so file 8 never looks like file 1. Beyond 42 the
// colours are spread round the colour wheel by the golden angle. The great
// circles are solid for files 1 to 7, then dashed, dotted... by the same
// rounds of seven.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plot/draw/marks.h"

namespace kvx::plot {

struct FileStyle {
  std::string colour;  // "#0072b2"
  MarkerShape shape = MarkerShape::circle;
  std::string_view dash;  // stroke-dasharray of the great circles (mm); empty: solid
};

// The style of the file of the given index (from 0).
FileStyle file_style(std::size_t index);

}  // namespace kvx::plot
