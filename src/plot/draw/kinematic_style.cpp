/*
 * Builds the style sheet text for the kinematic analysis and holds the one table of mode colours
 * behind it. kinematic_style joins three layers: fixed rules for line widths and dashes, a loop
 * giving each mode its coloured rules, and last the rules of the base planes. The colours come
 * from mode_colour, so zones, rings and chart curves of one mode agree.
 */
#include "plot/draw/kinematic_style.h"

namespace kvx::plot {

using orient::KinematicMode;

// Returns a string literal, so the caller frees nothing. Direct toppling breaks out to the final
// return, which gives every path a colour.
const char* mode_colour(KinematicMode mode) {
  switch (mode) {
    case KinematicMode::planar:
      return "#d7301f";
    case KinematicMode::wedge:
      return "#2166ac";
    case KinematicMode::flexural_toppling:
      return "#1b7837";
    case KinematicMode::direct_toppling:
      break;
  }
  return "#762a83";
}

std::string kinematic_style(const Scene& c) {
  if (!c.kinematics.shown) return {};
  std::string sheet =
      ".zone { stroke-width: 0.2; stroke-opacity: 0.6; fill-opacity: 0.14; }\n"
      ".kinematics .face { fill: none; stroke: #000000; stroke-width: 0.5; }\n"
      ".kinematics .envelope { fill: none; stroke: #000000; stroke-width: 0.3; "
      "stroke-dasharray: 1.2 0.6; }\n"
      ".kinematics .friction { fill: none; stroke: #444444; stroke-width: 0.3; "
      "stroke-dasharray: 0.4 0.5; }\n"
      ".kinematics .slip-limit { fill: none; stroke: #1b7837; stroke-width: 0.3; "
      "stroke-dasharray: 0.4 0.5; }\n"
      ".kinematics .lateral-limit { fill: none; stroke: #444444; stroke-width: 0.25; "
      "stroke-dasharray: 2 0.6 0.4 0.6; }\n"
      ".intersection-edge { fill: none; stroke: #333333; stroke-width: 0.2; stroke-opacity: 0.8; "
      "stroke-dasharray: 0.8 0.4; }\n"
      ".friction-chart .axes { fill: none; stroke: #000000; stroke-width: 0.25; }\n"
      ".friction-chart .value { text-anchor: end; }\n"
      ".friction-chart .friction-mark { fill: none; stroke: #444444; stroke-width: 0.25; "
      "stroke-dasharray: 0.6 0.4; }\n"
      ".friction-chart .curve { fill: none; stroke-width: 0.45; }\n"
      ".critical { fill: none; stroke-width: 0.3; }\n"
      ".intersection { stroke: #ffffff; stroke-width: 0.08; }\n";
  // The names are the class suffixes the marks must carry: "flexural" styles zone-flexural and
  // critical-flexural, so renaming one here leaves its marks without colour.
  const struct {
    KinematicMode mode;
    const char* name;
  } modes[] = {{KinematicMode::planar, "planar"},
               {KinematicMode::wedge, "wedge"},
               {KinematicMode::flexural_toppling, "flexural"},
               {KinematicMode::direct_toppling, "direct"}};
  for (const auto& m : modes) {
    const std::string colour = mode_colour(m.mode);
    const std::string n = m.name;
    sheet += ".zone-" + n + " { fill: " + colour + "; stroke: " + colour + "; }\n";
    sheet += ".critical-" + n + " { stroke: " + colour + "; }\n";
    sheet += ".intersection-" + n + " { fill: " + colour + "; }\n";
    sheet += ".curve-" + n + " { stroke: " + colour + "; }\n";
  }
  // The base planes in direct toppling's colour, their zone hatched lighter.
  const std::string direct = mode_colour(KinematicMode::direct_toppling);
  // On an element with both classes this 0.22 replaces the 0.14 of .zone only because, at equal
  // specificity, the later rule wins; keep it after the general rules.
  sheet += ".zone-base { fill: " + direct + "; stroke: " + direct + "; fill-opacity: 0.22; }\n";
  // The dashes tell base planes from direct toppling, whose colour they share.
  sheet += ".critical-base { stroke: " + direct + "; stroke-dasharray: 0.5 0.3; }\n";
  sheet += ".curve-base { stroke: " + direct + "; stroke-dasharray: 1 0.5; }\n";
  return sheet;
}

}  // namespace kvx::plot
