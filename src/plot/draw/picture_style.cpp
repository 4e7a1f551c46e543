#include "plot/draw/picture_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "plot/draw/file_style.h"
#include "plot/draw/kinematic_style.h"
#include "plot/draw/page_layout.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

constexpr std::string_view kBase =
    "svg { font-family: 'DejaVu Sans', 'Helvetica Neue', Helvetica, Arial, sans-serif; }\n"
    ".background { fill: #ffffff; }\n"
    ".net-face { fill: #ffffff; }\n"
    ".primitive { fill: none; stroke: #000000; stroke-width: 0.35; }\n"
    ".tick { stroke: #000000; stroke-width: 0.25; }\n"
    ".grid path { fill: none; stroke: #9a9a9a; stroke-width: 0.1; }\n"
    ".contours path { stroke: none; }\n"
    ".contour-lines .edge { fill: none; }\n"
    ".contour-label { text-anchor: middle; fill: #000000; paint-order: stroke; stroke: #ffffff; "
    "stroke-width: 0.5; stroke-linejoin: round; }\n"
    ".uncertainty { fill: none; stroke-width: 0.15; stroke-opacity: 0.8; }\n"
    ".mean { fill: #ffffff; stroke: #000000; stroke-width: 0.35; }\n"
    ".mean-centre { fill: #000000; }\n"
    ".cone { fill: none; stroke: #000000; stroke-width: 0.3; }\n"
    ".cone-halo { fill: none; stroke: #ffffff; stroke-width: 0.8; }\n"
    ".mean-plane { fill: none; stroke: #000000; stroke-width: 0.4; stroke-dasharray: 1.6 0.8; }\n"
    ".girdle { fill: none; stroke: #000000; stroke-width: 0.4; stroke-dasharray: 1.8 1.1; }\n"
    ".girdle-cone { fill: none; stroke: #000000; stroke-width: 0.3; stroke-dasharray: 0.6 0.4; }\n"
    ".rose .petal { fill: #8d99ae; stroke: #2b2d42; stroke-width: 0.2; }\n"
    ".rose .ring { fill: none; stroke: #9a9a9a; stroke-width: 0.12; }\n"
    ".rose .frame { fill: none; stroke: #000000; stroke-width: 0.3; }\n"
    ".rose .ring-label { text-anchor: middle; fill: #333333; paint-order: stroke; stroke: #ffffff; "
    "stroke-width: 0.5; stroke-linejoin: round; }\n"
    ".caption { text-anchor: middle; }\n"
    ".legend .heading { font-weight: bold; }\n"
    ".legend .swatch { stroke: #000000; stroke-width: 0.12; }\n"
    ".legend .swatch-line { fill: none; stroke-width: 0.35; }\n"
    ".legend .marker { stroke: #ffffff; stroke-width: 0.12; }\n";

// Colours of the sets (indigo, teal, purple, olive, green, sky, wine, brown,
// grey): none of the files' colours, none of the yellows and reds of the
// density bands, the first three told apart in lightness as well as hue
// (and every pole has a white rim); each set has its marker shape besides,
// so the sets read in grey print and for the common colour-vision
// deficiencies.
constexpr std::string_view kSetColours[] = {"#332288", "#44aa99", "#aa4499", "#6b6b00", "#117733",
                                            "#88ccee", "#882255", "#5c3c1c", "#999999"};
static_assert(std::size(kSetColours) == static_cast<std::size_t>(kMaxSets));
constexpr std::string_view kUnassigned = "#b0b0b0";

// A colour between the anchors of the density scale, t from 0 to 1.
std::string ramp_colour(double t) {
  static constexpr std::array<std::array<double, 3>, 5> kAnchors = {
      {{255, 247, 188}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}}};
  const double x = std::clamp(t, 0.0, 1.0) * (kAnchors.size() - 1);
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(x), kAnchors.size() - 2);
  const double u = x - static_cast<double>(k);
  int c[3];
  for (std::size_t m = 0; m < 3; ++m) {
    c[m] = static_cast<int>(std::lround(kAnchors[k][m] * (1 - u) + kAnchors[k + 1][m] * u));
  }
  return colour_text(c[0], c[1], c[2]);
}

constexpr double kPoleRadius = 0.6;
constexpr double kLeastPoleRadius = 0.25;
constexpr double kFewPoles = 30.0;

std::string size_rule(std::string_view selector, double size) {
  return std::string(selector) + " { font-size: " + number_text(size) + "px; }\n";
}

}  // namespace

double pole_radius(double net_radius, std::int64_t poles) {
  const double full = kPoleRadius * net_radius / plot::net_radius(kDefaultWidth);
  const double many = std::pow(kFewPoles / std::max(static_cast<double>(poles), kFewPoles), 0.25);
  return std::clamp(full * many, kLeastPoleRadius, kPoleRadius);
}

std::string band_colour(int band, int bands) {
  return ramp_colour(bands == 1 ? 0.35 : (band - 1.0) / (bands - 1.0));
}

std::string style_sheet(const Scene& c) {
  std::string sheet(kBase);
  // Text: every size at print size, in points (layout.h).
  sheet += size_rule("text", kFontSize);
  sheet += size_rule(".cardinal", kCardinalSize);
  sheet += ".cardinal { font-weight: bold; text-anchor: middle; fill: #000000; }\n";
  if (!c.title.empty()) {
    sheet += size_rule(".page-title", kTitleSize);
    sheet += ".page-title { font-weight: bold; text-anchor: middle; }\n";
  }
  // Great circles: fainter the more there are, so that they do not hide
  // the poles and the contours.
  const double planes = static_cast<double>(std::max<std::int64_t>(c.count(), 1));
  const double opacity = std::clamp(0.7 * std::sqrt(40.0 / planes), 0.15, 0.7);
  sheet += ".plane { fill: none; stroke-width: " + number_text(planes > 100 ? 0.12 : 0.18) +
           "; stroke-opacity: " + number_text(opacity) + "; }\n";
  // Each marker's dark edge (in the legend too) on its group's white halo:
  // one of the two stands out from any band under it (3:1 or more against
  // white, or against the darkest band's red).
  sheet += ".pole { stroke: #1a1a1a; stroke-width: 0.12; }\n";
  if (c.many_poles) {
    // Small, without their edge and halo, and the fainter the more there
    // are: dense sets become a haze through which the bands and the lines
    // over them show. For the renderer the poles of one look are paths of
    // dots (marker_paths.h), stroked as wide as a pole.
    const std::string faint = number_text(
        std::clamp(0.6 * std::sqrt(static_cast<double>(kManyPoles) / planes), 0.2, 0.6));
    sheet += ".poles .pole { stroke: none; fill-opacity: " + faint + "; }\n";
    if (c.regions_drawn) {
      sheet += ".poles .pole.hollow { fill-opacity: 1; stroke-opacity: " + faint + "; }\n";
    }
    if (c.merged_markers) {
      sheet +=
          ".poles .dots { fill: none; stroke-linecap: round; stroke-opacity: " + faint + "; }\n";
    }
  } else {
    sheet +=
        ".halo { fill: #ffffff; stroke: #ffffff; stroke-width: 0.5; stroke-linejoin: round; }\n";
  }
  // A group's poles, filled in its colour. (A file's marker in the legend
  // is a .marker in the file's group.)
  auto poles = [&](const std::string& group, std::string_view colour) {
    sheet += group + " .pole, " + group + " .marker { fill: " + std::string(colour) + "; }\n";
    if (c.many_poles && c.merged_markers) {
      sheet += group + " .dots { stroke: " + std::string(colour) + "; }\n";
    }
  };
  // Each file's look, or each record group's with --group-by.
  for (std::size_t k = 0; k < c.looks(); ++k) {
    const FileStyle style = file_style(k);
    const std::string n = std::to_string(k + 1);
    std::string group(1, '.');
    group += c.look_class(k);
    sheet += group + " .plane, .legend .line-" + n + " { stroke: " + style.colour + ";" +
             (style.dash.empty() ? "" : " stroke-dasharray: " + std::string(style.dash) + ";") +
             " }\n";
    poles(group, style.colour);
    if (c.regions_drawn) {
      sheet +=
          group + " .uncertainty, " + group + " .pole.hollow { stroke: " + style.colour + "; }\n";
    }
    if (c.lines > 0) sheet += group + " .line { fill: " + style.colour + "; }\n";
  }
  if (c.lines > 0) {
    sheet += ".line { stroke: #1a1a1a; stroke-width: 0.12; }\n";
    if (c.many_poles) {
      sheet +=
          ".lines .halo { fill: #ffffff; stroke: #ffffff; stroke-width: 0.5; "
          "stroke-linejoin: round; }\n";
    }
    sheet += ".legend .line { fill: #000000; }\n";
  }
  for (std::size_t k = 0; c.sets && k < c.sets->size(); ++k) {
    const std::string colour(kSetColours[k % std::size(kSetColours)]);
    const std::string n = ".set-" + std::to_string(k + 1);
    poles(n, colour);
    sheet += n + " .mean-centre { fill: " + colour + "; }\n";
    sheet += n + " .mean, " + n + " .cone, " + n + " .mean-plane { stroke: " + colour + "; }\n";
    if (c.regions_drawn) sheet += n + " .pole.hollow { stroke: " + colour + "; }\n";
  }
  if (c.sets) poles(".unassigned", kUnassigned);
  if (c.regions_drawn) sheet += ".poles .pole.hollow { fill: #ffffff; stroke-width: 0.3; }\n";
  // The bands pale to dark; their lines dark over them, or in the bands'
  // colours (darker) when drawn alone.
  const int bands = static_cast<int>(c.density.bands.size());
  if (c.lines_only) {
    sheet += ".contour-lines .edge { stroke-width: 0.3; }\n";
  } else {
    sheet += ".contour-lines .edge { stroke: #000000; stroke-width: 0.12; stroke-opacity: 0.7; }\n";
  }
  for (int k = 1; k <= bands; ++k) {
    const std::string n = std::to_string(k);
    if (c.lines_only) {
      const double t = bands == 1 ? 0.75 : 0.45 + 0.55 * (k - 1.0) / (bands - 1.0);
      sheet += ".edge-" + n + " { stroke: " + ramp_colour(t) + "; }\n";
    } else {
      sheet += ".band-" + n + " { fill: " + band_colour(k, bands) + "; }\n";
    }
  }
  sheet += kinematic_style(c);
  return sheet;
}

}  // namespace kvx::plot
