/*
 * Draws the kinematic analysis of the first face onto the net in two layers. The zones are filled
 * shapes, one path for each mode asked for; the overlay holds the density lines, the face and its
 * limit curves, then rings on critical poles and circles on critical intersections. Directions in
 * space become page points through page_of, and curve_path and append_polyline turn lists of them
 * into path data. Both layers write nothing without a face to show and are clipped by net-clip,
 * which the picture has to define.
 */
#include "plot/draw/kinematic_marks.h"

#include <cmath>

#include "orient/attitude.h"
#include "orient/kinematic_zones.h"
#include "plot/draw/kinematic_style.h"
#include "plot/draw/picture_style.h"

namespace kvx::plot {

namespace {

using orient::KinematicMode;

// A mark fainter than this is not drawn.
constexpr double kFaintest = 0.01;

// The page point of a direction (lower hemisphere).
orient::Point page_of(orient::Net net, const Frame& frame, const orient::Vec3& v) {
  // A direction and its opposite are the same axis, so one pointing up (negative d) is turned
  // round before projection: the net shows the lower half only.
  const orient::Point p = orient::project(net, v.d < 0.0 ? -v : v);
  return {frame.page_x(p), frame.page_y(p)};
}

// A curve of directions as exact relative line pieces; closed: a ring.
void append_polyline(PathData& d, orient::Net net, const Frame& frame, const orient::Curve& curve,
                     bool closed) {
  // Fewer than two points make no line, and front() below needs at least one.
  if (curve.size() < 2) return;
  // A closed curve goes to ring as a whole list of page points; an open one is written piece by
  // piece below.
  if (closed) {
    std::vector<orient::Point> page;
    page.reserve(curve.size());
    for (const orient::Vec3& v : curve) page.push_back(page_of(net, frame, v));
    d.ring(page);
    return;
  }
  d.start(page_of(net, frame, curve.front()));
  d.command('l');
  for (std::size_t k = 1; k < curve.size(); ++k) {
    const orient::Point p = page_of(net, frame, curve[k]);
    // Points that fall on the current position are skipped, as they would add pieces of no length.
    if (!d.at_current(p)) d.to(p);
  }
}

void curve_path(XmlWriter& w, const char* cls, orient::Net net, const Frame& frame,
                const std::vector<orient::Curve>& curves, bool closed) {
  // Looks for a drawable curve first, so that curves which are all empty or single points leave no
  // path element without data.
  bool any = false;
  for (const orient::Curve& c : curves) any = any || c.size() >= 2;
  if (!any) return;
  w.start("path")
      .attribute("class", cls)
      .path("d",
            [&](PathData& d) {
              for (const orient::Curve& c : curves) append_polyline(d, net, frame, c, closed);
            })
      .end_line();
}

// Ties a shaded zone to the mode that must be asked for and to the class and data-mode value it is
// written with. Direct toppling owns two zones, its intersections and its base planes.
struct ZoneOf {
  orient::Zone zone;
  KinematicMode mode;
  const char* cls;
  const char* key;
};
// The order is the painting order: SVG draws later paths over earlier ones, so the wedge zone lies
// on top where zones overlap.
constexpr ZoneOf kZones[] = {
    {orient::Zone::planar, KinematicMode::planar, "zone zone-planar", "planar"},
    {orient::Zone::flexural_toppling, KinematicMode::flexural_toppling, "zone zone-flexural",
     "flexural_toppling"},
    {orient::Zone::toppling_base, KinematicMode::direct_toppling, "zone zone-base",
     "direct_toppling_base"},
    {orient::Zone::direct_toppling, KinematicMode::direct_toppling, "zone zone-direct",
     "direct_toppling"},
    {orient::Zone::wedge, KinematicMode::wedge, "zone zone-wedge", "wedge"},
};

// The opacity of a mark: its probability where known, else 1 (critical)
// or 0.
double opacity(bool critical, std::uint8_t chance) {
  // Chances are stored as whole steps of 1/250, so 200 means 0.8. kNoChance marks a missing value
  // and must be tested before dividing.
  if (chance != kNoChance) return chance / 250.0;
  return critical ? 1.0 : 0.0;
}

void mark_attributes(XmlWriter& w, double o, bool by_chance) {
  // Full opacity is SVG's default, so the attribute is left out for certain marks and whenever
  // marks are not faded by chance.
  if (!by_chance || o >= 1.0) return;
  w.attribute("opacity", std::round(o * 100.0) / 100.0);
}

}  // namespace

void write_kinematic_zones(XmlWriter& w, const Scene& c, const Frame& net) {
  const KinematicScene& k = c.kinematics;
  if (!k.shown || k.report.faces.empty()) return;
  const orient::KinematicSettings& s = k.report.faces.front().settings;
  w.start("g").attribute("class", "kinematic-zones").attribute("clip-path", "url(#net-clip)");
  w.newline();
  for (const ZoneOf& z : kZones) {
    if (!k.report.asked(z.mode)) continue;
    // A zone may come back empty for these settings; it then gets no path, though its mode was
    // asked for.
    const std::vector<orient::Curve> rings = orient::critical_zone(s, z.zone);
    if (rings.empty()) continue;
    w.start("path").attribute("class", z.cls).attribute("data-mode", z.key);
    w.path("d", [&](PathData& d) {
       // All rings of a zone share one path, so its fill treats them together.
       for (const orient::Curve& ring : rings) append_polyline(d, c.net, net, ring, true);
     }).end_line();
  }
  w.end_line();
}

// Later elements cover earlier ones, so the order of the blocks matters: density at the bottom,
// then the lines, then the marks. The planes are walked once, and only if poles are shown and a
// mode that tests planes was asked for.
void write_kinematic_overlay(XmlWriter& w, const Scene& c, const Frame& net, PlaneStore& planes) {
  const KinematicScene& k = c.kinematics;
  if (!k.shown || k.report.faces.empty()) return;
  const orient::KinematicsReport& r = k.report;
  const orient::KinematicSettings& s = r.faces.front().settings;
  const bool planar = r.asked(KinematicMode::planar);
  const bool wedge = r.asked(KinematicMode::wedge);
  const bool flexural = r.asked(KinematicMode::flexural_toppling);
  const bool direct = r.asked(KinematicMode::direct_toppling);
  w.start("g").attribute("class", "kinematics").attribute("clip-path", "url(#net-clip)").newline();
  // The intersections' density, under the marks.
  if (!k.density.empty()) {
    w.start("g").attribute("class", "intersection-density").newline();
    for (const orient::ContourBand& band : k.density) {
      w.start("path").attribute("class", "intersection-edge").attribute("data-percent", band.level);
      w.path("d", [&](PathData& d) {
         std::vector<orient::Point> page;
         for (const std::vector<orient::Point>& ring : band.rings) {
           page.clear();
           // These rings are already points on the net and need only the frame's scaling, not
           // page_of.
           for (const orient::Point& p : ring) page.push_back({net.page_x(p), net.page_y(p)});
           d.ring(page);
         }
       }).end_line();
    }
    w.end_line();
  }
  // The face, its daylight envelope, the circles of the friction angle and
  // the slip limit, the lateral limits.
  const double strike = s.face.dip_direction - 90.0;
  w.start("path")
      .attribute("class", "face")
      .path("d",
            [&](PathData& d) {
              append_curve(
                  d, c.net, net,
                  [&](double t) { return orient::great_circle_direction(strike, s.face.dip, t); },
                  0.0, 180.0, 12);
            })
      .end_line();
  if (planar) curve_path(w, "envelope", c.net, net, {orient::daylight_envelope(s.face)}, false);
  std::vector<orient::Curve> friction;
  // The pole of a plane dipping at the friction angle plunges 90 degrees less that angle. With
  // friction 30 the circle is at plunge 60, which is 30 degrees from the centre.
  if (planar || direct) friction.push_back(orient::plunge_circle(90.0 - s.friction));
  // Wedges are judged by their line of intersection, not by a pole, so this circle is at the
  // friction angle itself.
  if (wedge) friction.push_back(orient::plunge_circle(s.friction));
  curve_path(w, "friction", c.net, net, friction, true);
  // There is a slip limit only if the face is steeper than the friction angle: a face of 70 and
  // friction 30 give plunge 40, a face of 25 gives none.
  if (flexural && s.face.dip - s.friction > 0.0) {
    curve_path(w, "slip-limit", c.net, net, {orient::plunge_circle(s.face.dip - s.friction)}, true);
  }
  std::vector<orient::Curve> limits;
  // Curved limits are one set about the dip direction, used for whichever modes were asked for.
  if (s.limits == orient::LateralLimits::curved) {
    limits = orient::lateral_limit_lines(s, s.face.dip_direction);
  } else {
    // A plane dipping out of the face has its pole on the opposite side, hence the 180 degrees;
    // planes that topple dip into the face, so their poles lie towards its dip direction. With
    // both kinds asked for, both pairs are drawn.
    if (planar || direct) limits = orient::lateral_limit_lines(s, s.face.dip_direction + 180.0);
    if (flexural) {
      for (orient::Curve& l : orient::lateral_limit_lines(s, s.face.dip_direction)) {
        limits.push_back(std::move(l));
      }
    }
  }
  curve_path(w, "lateral-limit", c.net, net, limits, false);
  // The critical poles, ringed.
  if (c.poles && (planar || flexural || direct)) {
    w.start("g").attribute("class", "critical-poles").newline();
    // Slightly larger than the pole's own mark, so the ring shows around it.
    const double radius = pole_radius(net.radius, c.count()) + 0.35;
    planes.for_each([&](const Plane& p) {
      // The number in each row is the mode's index in Plane::chance: 0 planar, 1 flexural, 2 base.
      // It and the bit must match whatever fills the planes.
      const struct {
        bool asked;
        std::uint8_t bit;
        int chance;
        const char* cls;
      } modes[] = {{planar, kPlanarCritical, 0, "critical critical-planar"},
                   {flexural, kFlexuralCritical, 1, "critical critical-flexural"},
                   {direct, kBaseCritical, 2, "critical critical-base"}};
      const orient::Point q = page_of(c.net, net, orient::pole_of_plane(p.strike, p.dip));
      // A pole critical in several modes gets a ring for each, at the same place and radius, the
      // last row uppermost.
      for (const auto& m : modes) {
        if (!m.asked) continue;
        const double o = opacity((p.kinematic & m.bit) != 0, p.chance[m.chance]);
        // Drops planes that are not critical, whose opacity is 0, and very unlikely ones: a chance
        // of 2 gives 0.008 and is skipped, 3 gives 0.012 and is drawn.
        if (o < kFaintest) continue;
        w.start("circle").attribute("class", m.cls).attribute("data-record", p.record);
        if (p.chance[m.chance] != kNoChance) {
          // Three decimals hold a step of 1/250 exactly, as 0.004, where the two decimals used for
          // opacity would not.
          w.attribute("data-probability", std::round(o * 1000.0) / 1000.0);
        }
        mark_attributes(w, o, k.by_chance);
        w.attribute("cx", q.x).attribute("cy", q.y).attribute("r", radius).end_line();
      }
    });
    w.end_line();
  }
  // The critical lines of intersection.
  if (!k.marks.empty()) {
    w.start("g").attribute("class", "critical-intersections").newline();
    for (const IntersectionMark& m : k.marks) {
      const orient::Point q = page_of(c.net, net, m.line);
      // An intersection critical for both modes gets two circles, with direct toppling drawn over
      // wedge.
      for (const bool is_wedge : {true, false}) {
        if (!(is_wedge ? m.wedge : m.direct)) continue;
        const float p = is_wedge ? m.p_wedge : m.p_direct;
        // A negative probability means none is known; the mark is then drawn in full.
        const double o = p >= 0.0f ? p : 1.0;
        if (o < kFaintest) continue;
        w.start("circle").attribute("class", is_wedge ? "intersection intersection-wedge"
                                                      : "intersection intersection-direct");
        if (p >= 0.0f) w.attribute("data-probability", std::round(o * 1000.0) / 1000.0);
        mark_attributes(w, o, k.by_chance);
        w.attribute("cx", q.x).attribute("cy", q.y).attribute("r", 0.45).end_line();
      }
    }
    w.end_line();
  }
  w.end_line();
}

}  // namespace kvx::plot
