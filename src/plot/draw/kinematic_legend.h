// The legend's lines of the kinematic analysis (kinematic_scene.h): the face
// drawn, the friction angle and the lateral limits, each mode's counts
// ("Planar sliding: 12 of 228 planes critical (5.3%)") beside its zone's
// shading, the secondary and expected counts, the intersections tested and
// their density, and the other faces' counts. The legend (legend.h) takes
// them in its own entries.
#pragma once

#include <string>
#include <vector>

#include "plot/draw/scene.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// The zones as the legend's swatches number them.
enum KinematicZone : int {
  kZonePlanar = 1,
  kZoneWedge,
  kZoneFlexural,
  kZoneDirect,
  kZoneBase,
};

struct KinematicLegendLine {
  enum class Kind { heading, text, zone, gap };
  Kind kind = Kind::text;
  std::string text;
  int zone = 0;  // KinematicZone, for Kind::zone
};

// None without a face.
std::vector<KinematicLegendLine> kinematic_legend(const Scene& c);

// The zone's shading as a legend swatch, centred on the line at y.
void write_zone_swatch(XmlWriter& w, int zone, double x, double y);

}  // namespace kvx::plot
