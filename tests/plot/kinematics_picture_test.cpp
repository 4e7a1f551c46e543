// The kinematic analysis as korvanplot draws it, through the program: the
// zones read back from the picture on both nets against the rules in angles
// (orient/kinematic_rules.h), the legend's counts, the friction chart and
// the intersections marked.
#include <gtest/gtest.h>

#include "plot/kinematic_support.h"

namespace kvx::plot::kinematics_test {
namespace {

struct PagePoint {
  double x = 0.0;
  double y = 0.0;
};
using Ring = std::vector<PagePoint>;

bool inside(const std::vector<Ring>& rings, PagePoint p) {
  bool in = false;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const PagePoint& a = ring[i];
      const PagePoint& b = ring[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
        in = !in;
      }
    }
  }
  return in;
}

double distance_to_edges(const std::vector<Ring>& rings, PagePoint p) {
  double best = 1e9;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const double dx = ring[i].x - ring[j].x;
      const double dy = ring[i].y - ring[j].y;
      const double l2 = dx * dx + dy * dy;
      double t = l2 > 0.0 ? ((p.x - ring[j].x) * dx + (p.y - ring[j].y) * dy) / l2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(p.x - ring[j].x - t * dx, p.y - ring[j].y - t * dy));
    }
  }
  return best;
}

// The zone's verdict by the rules, for the direction v of the net: a pole
// (planar, flexural, base) or a line (wedge, direct).
bool critical_by_rules(const AngleRules& rules, const std::string& mode, const Vec3& v) {
  const TrendPlunge tp = trend_plunge(v);
  if (mode == "wedge" || mode == "direct_toppling") {
    const Reference r = rules.line(tp.trend, tp.plunge, 0.0, 0.0, 0.0, 0.0);
    return (mode == "wedge" ? r.wedge : r.direct) == Verdict::critical;
  }
  const Reference r = rules.plane(tp.trend + 180.0, 90.0 - tp.plunge);
  const Verdict v2 = mode == "planar"              ? r.planar
                     : mode == "flexural_toppling" ? r.flexural
                                                   : r.base;
  return v2 == Verdict::critical;
}

// Each zone drawn, on both nets and with both kinds of limits: page points
// on a grid over the net lie in the zone's path exactly where the rules
// call the direction critical (but within 0.3 mm of its outline).
TEST(KinematicPicture, ZonesReadBackFromTheSvg) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("face", {kvx_test::plane(10.0, 40.0)}));
  int compared = 0;
  for (const bool angle : {false, true}) {
    for (const bool curved : {false, true}) {
      SCOPED_TRACE(testing::Message() << (angle ? "equal-angle" : "equal-area")
                                      << (curved ? ", curved" : ", straight"));
      const std::string out = (dir / "p.svg").string();
      std::vector<std::string> args = {(dir / "r.txt").string(), "--slope", "075/70", "-o", out};
      if (angle) args.push_back("--equal-angle");
      if (curved) args.push_back("--curved-limits");
      ASSERT_EQ(run_korvanplot(args).status, 0);
      const XmlCheck xml = check_xml(read_file(out));
      ASSERT_TRUE(xml.ok) << xml.error;
      const XmlElement& face = *with_class(xml, "circle", "net-face").front();
      const double cx = std::stod(face.attributes.at("cx"));
      const double cy = std::stod(face.attributes.at("cy"));
      const double radius = std::stod(face.attributes.at("r"));
      KinematicSettings s = kFace;
      if (curved) s.limits = LateralLimits::curved;
      const AngleRules rules(s);
      int zones = 0;
      for (const XmlElement& e : xml.elements) {
        if (e.name != "path" || e.attributes.count("data-mode") == 0) continue;
        ++zones;
        const std::string mode = e.attributes.at("data-mode");
        const kvx_test::PathCheck path = check_path(e.attributes.at("d"));
        ASSERT_TRUE(path.ok) << path.error;
        std::vector<Ring> rings;
        for (const auto& sub : path.subpaths) {
          Ring ring;
          for (const auto& p : sub) ring.push_back({p.x, p.y});
          rings.push_back(ring);
        }
        for (double y = cy - radius; y <= cy + radius; y += radius / 40.0) {
          for (double x = cx - radius; x <= cx + radius; x += radius / 40.0) {
            const Point net{(x - cx) / radius, (cy - y) / radius};
            if (std::hypot(net.x, net.y) > 0.995) continue;
            if (distance_to_edges(rings, {x, y}) < 0.3) continue;
            const Vec3 v = unproject(angle ? Net::equal_angle : Net::equal_area, net);
            EXPECT_EQ(inside(rings, {x, y}), critical_by_rules(rules, mode, v))
                << mode << " at " << x << ", " << y;
            ++compared;
          }
        }
      }
      EXPECT_EQ(zones, 5);  // planar, flexural, base, direct, wedge
    }
  }
  EXPECT_GT(compared, 20000);
}

// The legend's counts, the friction chart and the intersections marked.
TEST(KinematicPicture, LegendChartAndMarks) {
  std::vector<PairRef> pairs;
  const Planes p = clear_planes(24, pairs);
  TempDir dir;
  const std::string input = (dir / "r.txt").string();
  write_file(input, results_text("wall", p.records));
  const std::string out = (dir / "p.svg").string();
  ASSERT_EQ(run_korvanplot({input, "--slope", "075/70", "--friction-curve", "-o", out}).status, 0);
  const XmlCheck xml = check_xml(read_file(out));
  ASSERT_TRUE(xml.ok) << xml.error;
  const std::string text = kvx_test::all_text(xml);
  const AngleRules rules(kFace);
  int planar = 0;
  for (const auto& [dd, dip] : p.dd_dip) planar += rules.plane(dd, dip).planar == Verdict::critical;
  char line[128];
  std::snprintf(line, sizeof line, "Planar sliding: %d of 24 planes critical (%.1f%%)", planar,
                100.0 * planar / 24.0);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_NE(text.find("Kinematics: face 075/70"), std::string::npos);
  EXPECT_NE(text.find("Critical (%) by friction angle, face 075/70; dashed: base planes"),
            std::string::npos);
  int curves = 0;
  for (const XmlElement& e : xml.elements) {
    if (e.parent_class == "friction-chart" && e.attributes.count("data-mode")) ++curves;
  }
  EXPECT_EQ(curves, 5);
  int wedge_critical = 0;
  for (const PairRef& r : pairs) wedge_critical += r.wedge == Verdict::critical;
  EXPECT_EQ(static_cast<int>(with_class(xml, "circle", "intersection intersection-wedge").size()),
            wedge_critical);
  EXPECT_EQ(with_class(xml, "path", "face").size(), 1u);
}

// A face, a friction angle or a lateral limit out of range, a list of modes
// not of the four, kinematic options without a face, the tables on an output
// already taken: one message, status 2, nothing written.
}  // namespace
}  // namespace kvx::plot::kinematics_test
