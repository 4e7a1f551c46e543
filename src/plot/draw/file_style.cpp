/*
 * Turns a file's index into a look by arithmetic alone, so no state is kept and equal indices get
 * equal styles. Dividing by the number of colours gives the round, which picks the dash and, up to
 * index 41, the shape, while the remainder picks the colour. Later indices compute their colour
 * through hsl_colour and step the shape with each index.
 */
#include "plot/draw/file_style.h"

#include <cmath>

#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

constexpr std::string_view kPalette[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                         "#e69f00", "#56b4e9", "#000000"};
constexpr std::size_t kColours = std::size(kPalette);
constexpr MarkerShape kShapes[] = {MarkerShape::circle,
                                   MarkerShape::square,
                                   MarkerShape::triangle,
                                   MarkerShape::diamond,
                                   MarkerShape::inverted_triangle,
                                   MarkerShape::cross};
constexpr std::size_t kShapeCount = std::size(kShapes);
constexpr std::string_view kDashes[] = {"",        "1.6 0.8", "0.4 0.6", "2.4 0.7 0.5 0.7",
                                        "3.2 1.4", "0.9 0.9"};

// A colour of hue h (degrees), saturation s and lightness l (0 to 1).
std::string hsl_colour(double h, double s, double l) {
  // c is the spread between the strongest and weakest channel, x the middle one, and m below lifts
  // all three to the lightness. Index 42 has hue 15.33 and lightness 0.33: c is 0.462, x 0.118, m
  // 0.099, giving about (143, 55, 25).
  const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
  const double hp = std::fmod(h, 360.0) / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  switch (static_cast<int>(hp)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  const double m = l - c / 2.0;
  return colour_text(static_cast<int>(std::lround((r + m) * 255)),
                     static_cast<int>(std::lround((g + m) * 255)),
                     static_cast<int>(std::lround((b + m) * 255)));
}

}  // namespace

FileStyle file_style(std::size_t index) {
  FileStyle style;
  const std::size_t round = index / kColours;
  // The dashes wrap after six rounds, so index 42 (round 6) is solid again.
  style.dash = kDashes[round % std::size(kDashes)];
  if (index < kColours * kShapeCount) {
    style.colour = kPalette[index % kColours];
    // The test above keeps round at 5 or less, inside kShapes; index 8 has round 1 and remainder
    // 1, a square in the second colour.
    style.shape = kShapes[round];
    return style;
  }
  // Beyond the palette's rounds: hues by the golden angle (no two alike
  // for thousands of files), dark and middle lightness in turn.
  style.colour =
      hsl_colour(static_cast<double>(index) * 137.50776, 0.7, index % 2 == 0 ? 0.33 : 0.48);
  style.shape = kShapes[index % kShapeCount];
  return style;
}

}  // namespace kvx::plot
