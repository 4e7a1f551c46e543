/*
 * Puts the results of the kinematic analysis into words, as a list of legend lines, and draws the
 * small swatch that goes with a zone line. The first face gets a heading, its settings, its counts
 * beside swatches, a key to the lines and notes on the intersections; further faces get a heading
 * and counts alone. Counting lines pass through add_face, which calls add_mode for each mode asked
 * for, and the text helpers give them the same wording. A line's zone number is what later picks
 * the swatch in write_zone_swatch.
 */
#include "plot/draw/kinematic_legend.h"

#include <cmath>

#include "plot/text/kinematic_words.h"
#include "plot/text/numbers.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

using orient::KinematicMode;
using Kind = KinematicLegendLine::Kind;

constexpr const char* kDegree = "\xC2\xB0";
constexpr const char* kEnDash = "\xE2\x80\x93";

// Only exactly 1 takes the singular, so 0 reads "0 planes".
std::string counted(std::int64_t n, const char* one, const char* many) {
  return group_digits(n) + " " + (n == 1 ? one : many);
}

// "12 of 228 planes critical (5.3%)".
std::string critical_text(const orient::ModeTally& t, bool lines) {
  // The noun follows what the mode tests, planes or intersections, and agrees with the total, not
  // with the critical count.
  return group_digits(t.critical) + " of " +
         counted(t.of, lines ? "intersection" : "plane", lines ? "intersections" : "planes") +
         " critical (" + fixed_text(t.percent(), 1) + "%)";
}

// "  expected 11.4 (95%: 8–15)".
std::string expected_text(const orient::ModeReport& m) {
  // Below 100 one decimal is kept, as in 11.4; from 100 up the value is rounded to a whole number
  // with grouped digits, so 1234.6 is written as 1235 would be.
  const std::string expected =
      m.expected < 100.0 ? fixed_text(m.expected, 1) : group_digits(std::llround(m.expected));
  return "  expected " + expected + " (95%: " + group_digits(m.low95) + kEnDash +
         group_digits(m.high95) + ")";
}

// Adds one to three lines: the critical count, then the secondary count if there is one, then the
// expected count if chances were worked out. A zone of 0 means no swatch and makes the first line
// plain text.
void add_mode(std::vector<KinematicLegendLine>& out, KinematicMode mode,
              const orient::ModeReport& m, const char* secondary, int zone) {
  const bool lines = orient::of_intersections(mode);
  const std::string text = std::string(mode_title(mode)) + ": " + critical_text(m.tally, lines);
  out.push_back({zone > 0 ? Kind::zone : Kind::text, text, zone});
  if (m.tally.secondary > 0) {
    out.push_back(
        {Kind::text, "  " + std::string(secondary) + ": " + group_digits(m.tally.secondary)});
  }
  if (m.chances) out.push_back({Kind::text, expected_text(m)});
}

// The counts of one face; `drawn`: beside the zones' swatches.
void add_face(std::vector<KinematicLegendLine>& out, const orient::KinematicsReport& r,
              const orient::FaceReport& f, bool drawn) {
  // Faces that are not drawn have no shading on the net, so their zone becomes 0 and add_mode
  // writes plain text.
  auto zone = [&](int z) { return drawn ? z : 0; };
  if (r.asked(KinematicMode::planar)) {
    add_mode(out, KinematicMode::planar, f.planar, "secondary, outside the limits",
             zone(kZonePlanar));
  }
  if (r.asked(KinematicMode::wedge)) {
    add_mode(out, KinematicMode::wedge, f.wedge, "secondary, sliding on one flank",
             zone(kZoneWedge));
  }
  if (r.asked(KinematicMode::flexural_toppling)) {
    add_mode(out, KinematicMode::flexural_toppling, f.flexural, "secondary, outside the limits",
             zone(kZoneFlexural));
  }
  if (r.asked(KinematicMode::direct_toppling)) {
    add_mode(out, KinematicMode::direct_toppling, f.direct, "oblique, outside the limits",
             zone(kZoneDirect));
    // Direct toppling has two tallies: the one above counts intersections, this one the base
    // planes. It is written here without add_mode because it has its own wording and a deeper
    // indent.
    const orient::ModeTally& b = f.base.tally;
    out.push_back({drawn ? Kind::zone : Kind::text,
                   "  base planes: " + group_digits(b.critical) + " of " +
                       counted(b.of, "plane", "planes") + " (" + fixed_text(b.percent(), 1) + "%)",
                   zone(kZoneBase)});
    // Two more spaces set this under the base planes' line, not under the mode's.
    if (f.base.chances) out.push_back({Kind::text, "  " + expected_text(f.base)});
  }
}

}  // namespace

std::vector<KinematicLegendLine> kinematic_legend(const Scene& c) {
  std::vector<KinematicLegendLine> out;
  const KinematicScene& k = c.kinematics;
  // An empty list tells the caller that there is nothing to add, not even the gap.
  if (!k.shown || k.report.faces.empty()) return out;
  const orient::KinematicsReport& r = k.report;
  // Friction and limits are quoted from the first face alone; the other faces' headings give only
  // their slope.
  const orient::KinematicSettings& s = r.faces.front().settings;
  out.push_back({Kind::gap, ""});
  out.push_back({Kind::heading, "Kinematics: face " + slope_text(s.face)});
  out.push_back({Kind::text, "Friction " + number_text(s.friction) + kDegree + ", " +
                                 (s.limits == orient::LateralLimits::curved ? "curved " : "") +
                                 "lateral limits " + number_text(s.lateral) + kDegree});
  add_face(out, r, r.faces.front(), true);
  // A key to the curves drawn by write_kinematic_overlay; the wording has to follow any change to
  // the line styles or to the angles used there.
  out.push_back({Kind::text,
                 std::string("Lines: the face (bold)") +
                     (r.asked(KinematicMode::planar) ? ", its daylight envelope (dashed)" : "") +
                     ", friction cones (dotted: poles " + number_text(s.friction) + kDegree +
                     " from the centre, lines plunging " + number_text(s.friction) + kDegree + ")" +
                     (r.asked(KinematicMode::flexural_toppling) ? ", slip limit (green)" : "") +
                     ", lateral limits (dash-dot)"});
  // Pairs of planes matter only if a mode that tests intersections was asked for.
  if (r.any_lines()) {
    // For a sample the line gives the planes used and the planes in all; otherwise it gives the
    // number of pairs.
    std::string pairs = r.sampled ? "Intersections: all pairs of a sample of " +
                                        counted(r.pair_planes, "plane", "planes") + " of " +
                                        group_digits(r.planes)
                                  : "Intersections: all " + group_digits(r.pairs) + " pairs";
    if (r.parallel > 0)
      pairs += "; " + counted(r.parallel, "pair", "pairs") + " parallel, left out";
    out.push_back({Kind::text, pairs});
    if (!k.density.empty()) {
      std::string levels;
      for (const orient::ContourBand& b : k.density) {
        // The separator goes before each level but the first, so 2, 4 and 8 read "2, 4, 8".
        levels += (levels.empty() ? "" : ", ") + number_text(b.level);
      }
      out.push_back({Kind::text, "Their density (1% circle): lines at " + levels + "%"});
    }
    // Without this line a reader could take the missing marks for a lack of critical
    // intersections, so the count and the limit are both given.
    if (k.marks_left_out()) {
      out.push_back({Kind::text, "Critical intersections: " + group_digits(k.critical_lines) +
                                     ", over " + group_digits(kMaxIntersectionMarks) +
                                     ": not marked"});
    }
  }
  if (k.by_chance) {
    out.push_back({Kind::text, "Marks faded by their probability of being critical"});
    // Planes without a region have no probability of their own to fade by, so their number is
    // stated.
    if (r.certain > 0) {
      out.push_back({Kind::text, counted(r.certain, "plane", "planes") +
                                     " without a region: taken as certain"});
    }
  }
  // Face 0 was handled above; the rest pass false for drawn and so refer to no swatch.
  for (std::size_t f = 1; f < r.faces.size(); ++f) {
    out.push_back({Kind::gap, ""});
    out.push_back({Kind::heading, "Face " + slope_text(r.faces[f].settings.face) + " (not drawn)"});
    add_face(out, r, r.faces[f], false);
  }
  return out;
}

void write_zone_swatch(XmlWriter& w, int zone, double x, double y) {
  // Indexed by KinematicZone, which starts at 1, hence the empty first entry. A new zone needs its
  // class here in the same position, and the range test below widened.
  static constexpr const char* kClasses[] = {"", "planar", "wedge", "flexural", "direct", "base"};
  if (zone < kZonePlanar || zone > kZoneBase) return;
  w.start("rect")
      .attribute("class", std::string("swatch zone zone-") + kClasses[zone])
      .attribute("x", x + 0.3)
      .attribute("y", y - 1.3)
      .attribute("width", 3.4)
      .attribute("height", 2.6)
      .end_line();
}

}  // namespace kvx::plot
