// The kinematic analysis as korvanplot draws and writes it, through the
// program: the zones read back from the picture on both nets against the
// rules in angles (orient/kinematic_rules.h), the statistics file and the
// two tables against a classification of the planes and their pairs worked
// out here, the probabilities' marks, the friction chart, the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/kinematic_rules.h"
#include "orient/projection.h"
#include "plot/path_check.h"
#include "plot/plot.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot::kinematics_test {

using namespace orient;
namespace {

using kvx_test::AngleRules;
using kvx_test::check_path;
using kvx_test::check_xml;
using kvx_test::read_file;
using kvx_test::Rec;
using kvx_test::Reference;
using kvx_test::results_text;
using kvx_test::TempDir;
using kvx_test::with_class;
using kvx_test::write_file;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;
namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = korvanplot(args, out, err);
  return {status, out.str(), err.str()};
}

// RFC 4180 rows.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

const KinematicSettings kFace{{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight};

// ---- The zones read back from the picture.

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
      ASSERT_EQ(run(args).status, 0);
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

// ---- The counts, the statistics file and the tables.

// Planes of dip direction and dip, each at least 0.05 degrees from every
// boundary of the face's tests (as the results file rounds them).
struct Planes {
  std::vector<Rec> records;
  std::vector<std::pair<double, double>> dd_dip;  // as read
};
Planes test_planes(int n, unsigned seed) {
  const AngleRules rules(kFace);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planes p;
  while (static_cast<int>(p.records.size()) < n) {
    // Many near the face's modes: dipping towards 075, towards 255, and
    // steeply either side of 255 (their lines plunge into the face).
    const double r = u(rng);
    double dd = r < 0.35   ? 75.0 + 60.0 * (u(rng) - 0.5)
                : r < 0.55 ? 255.0 + 80.0 * (u(rng) - 0.5)
                : r < 0.75 ? 255.0 + (u(rng) < 0.5 ? -25.0 : 25.0) + 10.0 * (u(rng) - 0.5)
                           : 360.0 * u(rng);
    dd = std::round(std::fmod(dd + 360.0, 360.0) * 10.0) / 10.0;
    double dip = 1.0 + 88.0 * u(rng);
    if (r >= 0.55 && r < 0.75) dip = 65.0 + 20.0 * u(rng);
    dip = std::round(dip * 10.0) / 10.0;
    if (rules.plane(dd, dip).margin < 0.05) continue;
    double strike = dd - 90.0;
    if (strike < 0.0) strike += 360.0;
    p.records.push_back(kvx_test::plane(strike, dip));
    p.dd_dip.emplace_back(strike + 90.0, dip);
  }
  return p;
}

// The pairs' verdicts by the rules, in the order of the pairs; false where a
// pair is too near a boundary (or parallel) to say.
struct PairRef {
  std::size_t a = 0, b = 0;
  Verdict wedge = Verdict::none;
  Verdict direct = Verdict::none;
  double trend = 0.0, plunge = 0.0;
};
bool pair_refs(const Planes& p, const AngleRules& rules, std::vector<PairRef>& out) {
  for (std::size_t i = 0; i < p.dd_dip.size(); ++i) {
    for (std::size_t j = i + 1; j < p.dd_dip.size(); ++j) {
      const auto [d1, p1] = p.dd_dip[i];
      const auto [d2, p2] = p.dd_dip[j];
      Vec3 u = cross(pole_of_plane(d1 - 90.0, p1), pole_of_plane(d2 - 90.0, p2));
      if (std::sqrt(dot(u, u)) < std::sin(radians(0.2))) return false;
      u = normalized(u.d < 0.0 ? -u : u);
      const TrendPlunge tp = trend_plunge(u);
      const Reference r = rules.line(tp.trend, tp.plunge, d1, p1, d2, p2);
      if (r.margin < 0.02 || tp.plunge < 0.02) return false;
      out.push_back({i, j, r.wedge, r.direct, tp.trend, tp.plunge});
    }
  }
  return true;
}

// Planes whose pairs are all clear of the boundaries too.
Planes clear_planes(int n, std::vector<PairRef>& pairs) {
  for (unsigned seed = 1;; ++seed) {
    Planes p = test_planes(n, seed);
    pairs.clear();
    if (pair_refs(p, AngleRules(kFace), pairs)) return p;
  }
}

#ifdef KVX_HAVE_NLOHMANN_JSON
using nlohmann::json;

// The statistics file, the kinematic table and the wedge table of one run
// agree with the rules, plane by plane and pair by pair.
TEST(KinematicOutputs, CountsAndTablesAgreeWithTheRules) {
  std::vector<PairRef> pairs;
  const Planes p = clear_planes(24, pairs);
  TempDir dir;
  const std::string input = (dir / "walls, north.txt").string();
  write_file(input, results_text("wall", p.records));
  const std::string stats = (dir / "s.json").string();
  const std::string table = (dir / "k.csv").string();
  const std::string wedges = (dir / "w.csv").string();
  const Outcome o = run({input, "--slope", "075/70", "--stats", stats, "--kinematic-table", table,
                         "--wedge-table", wedges, "-o", (dir / "p.svg").string()});
  ASSERT_EQ(o.status, 0) << o.err;
  const AngleRules rules(kFace);
  std::array<std::int64_t, 3> critical{}, secondary{};
  const auto rows = csv_rows(read_file(table));
  ASSERT_EQ(rows.size(), p.records.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"file", "record", "dip_direction", "dip", "planar",
                                               "flexural_toppling", "direct_toppling_base"}));
  auto word = [](Verdict v) {
    return v == Verdict::critical ? "critical" : v == Verdict::secondary ? "secondary" : "";
  };
  for (std::size_t k = 0; k < p.dd_dip.size(); ++k) {
    const Reference r = rules.plane(p.dd_dip[k].first, p.dd_dip[k].second);
    const auto& row = rows[k + 1];
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], input);
    EXPECT_EQ(row[1], std::to_string(k + 1));
    EXPECT_NEAR(std::stod(row[2]), std::fmod(p.dd_dip[k].first, 360.0), 0.051);
    EXPECT_EQ(row[4], word(r.planar)) << k;
    EXPECT_EQ(row[5], word(r.flexural)) << k;
    EXPECT_EQ(row[6], word(r.base)) << k;
    const Verdict v[] = {r.planar, r.flexural, r.base};
    for (std::size_t m = 0; m < 3; ++m) {
      critical[m] += v[m] == Verdict::critical;
      secondary[m] += v[m] == Verdict::secondary;
    }
  }
  // The wedge table: the pairs critical or secondary in either mode, in
  // their order.
  const auto wrows = csv_rows(read_file(wedges));
  EXPECT_EQ(wrows.at(0), (std::vector<std::string>{"file_a", "record_a", "file_b", "record_b",
                                                   "trend", "plunge", "wedge", "direct_toppling"}));
  std::size_t w = 1;
  std::int64_t wedge_critical = 0, wedge_secondary = 0, direct_critical = 0, direct_secondary = 0;
  for (const PairRef& r : pairs) {
    wedge_critical += r.wedge == Verdict::critical;
    wedge_secondary += r.wedge == Verdict::secondary;
    direct_critical += r.direct == Verdict::critical;
    direct_secondary += r.direct == Verdict::secondary;
    if (r.wedge == Verdict::none && r.direct == Verdict::none) continue;
    ASSERT_LT(w, wrows.size());
    const auto& row = wrows[w++];
    EXPECT_EQ(row[1], std::to_string(r.a + 1));
    EXPECT_EQ(row[3], std::to_string(r.b + 1));
    EXPECT_EQ(row[6], word(r.wedge));
    EXPECT_EQ(row[7], word(r.direct));
    EXPECT_NEAR(std::stod(row[5]), r.plunge, 0.051);
  }
  EXPECT_EQ(w, wrows.size());
  // Every mode has planes or pairs on both sides.
  EXPECT_GT(critical[0], 0);
  EXPECT_GT(secondary[0], 0);
  EXPECT_GT(critical[1] + secondary[1], 0);
  EXPECT_GT(critical[2], 0);
  EXPECT_GT(wedge_critical, 0);
  EXPECT_GT(wedge_secondary, 0);
  EXPECT_GT(direct_critical, 0);
  // The statistics file.
  const json j = json::parse(read_file(stats));
  ASSERT_EQ(j["kinematics"].size(), 1u);
  const json& f = j["kinematics"][0];
  EXPECT_EQ(f["slope"]["dip_direction"], 75.0);
  EXPECT_EQ(f["slope"]["dip"], 70.0);
  EXPECT_EQ(f["friction"], 30.0);
  EXPECT_EQ(f["lateral_limits"], 20.0);
  EXPECT_EQ(f["planar"]["critical"], critical[0]);
  EXPECT_EQ(f["planar"]["secondary"], secondary[0]);
  EXPECT_EQ(f["planar"]["of"], 24);
  EXPECT_NEAR(f["planar"]["percent"].get<double>(), 100.0 * static_cast<double>(critical[0]) / 24.0,
              1e-9);
  EXPECT_EQ(f["flexural_toppling"]["critical"], critical[1]);
  EXPECT_EQ(f["flexural_toppling"]["secondary"], secondary[1]);
  EXPECT_EQ(f["direct_toppling"]["base_planes"]["critical"], critical[2]);
  EXPECT_EQ(f["wedge"]["critical"], wedge_critical);
  EXPECT_EQ(f["wedge"]["secondary"], wedge_secondary);
  EXPECT_EQ(f["wedge"]["of"], static_cast<std::int64_t>(pairs.size()));
  EXPECT_EQ(f["direct_toppling"]["critical"], direct_critical);
  EXPECT_EQ(f["direct_toppling"]["secondary"], direct_secondary);
  EXPECT_EQ(f["intersections"]["pairs"], static_cast<std::int64_t>(pairs.size()));
  EXPECT_FALSE(f["intersections"]["sampled"].get<bool>());
  EXPECT_FALSE(f["planar"].contains("expected"));
  // The friction curve at 30 degrees is the counts'.
  ASSERT_EQ(f["friction_curve"].size(), 26u);
  const json& at30 = f["friction_curve"][10];
  EXPECT_EQ(at30["friction"], 30);
  EXPECT_NEAR(at30["planar"].get<double>(), f["planar"]["percent"].get<double>(), 1e-9);
  EXPECT_NEAR(at30["wedge"].get<double>(), f["wedge"]["percent"].get<double>(), 1e-9);
}

// Several faces: each its own object, a slope column and a row a face in
// the tables; --kinematics keeps to the modes asked; sets and pairs of sets.
TEST(KinematicOutputs, SeveralFacesModesAndSets) {
  std::vector<PairRef> pairs;
  const Planes p = clear_planes(20, pairs);
  TempDir dir;
  const std::string input = (dir / "r.txt").string();
  write_file(input, results_text("wall", p.records));
  const std::string stats = (dir / "s.json").string();
  const std::string table = (dir / "k.csv").string();
  ASSERT_EQ(run({input, "--slope", "075/70", "--slope", "255.5/62.25", "--kinematics",
                 "planar,wedge", "--sets", "2", "--set-method", "kmeans", "--stats", stats,
                 "--kinematic-table", table, "--no-picture"})
                .status,
            0);
  const auto rows = csv_rows(read_file(table));
  ASSERT_EQ(rows.size(), 2 * p.records.size() + 1);
  EXPECT_EQ(rows[0][4], "slope");
  EXPECT_EQ(rows[1][4], "075/70");
  EXPECT_EQ(rows[2][4], "255.5/62.25");
  const json j = json::parse(read_file(stats));
  ASSERT_EQ(j["kinematics"].size(), 2u);
  const json& second = j["kinematics"][1];
  EXPECT_EQ(second["slope"]["dip_direction"], 255.5);
  EXPECT_EQ(second["slope"]["dip"], 62.25);
  EXPECT_TRUE(second.contains("planar"));
  EXPECT_TRUE(second.contains("wedge"));
  EXPECT_FALSE(second.contains("flexural_toppling"));
  EXPECT_FALSE(second.contains("direct_toppling"));
  // By set: the planes of the sets add up to the planes in sets, each
  // set's critical planes to the face's.
  ASSERT_EQ(second["sets"].size(), 2u);
  std::int64_t of = 0, critical = 0;
  for (const json& set : second["sets"]) {
    of += set["planar"]["of"].get<std::int64_t>();
    critical += set["planar"]["critical"].get<std::int64_t>();
  }
  EXPECT_EQ(of, 20);
  EXPECT_EQ(critical, second["planar"]["critical"].get<std::int64_t>());
  std::int64_t pair_of = 0;
  for (const json& sp : second["set_pairs"]) pair_of += sp["wedge"]["of"].get<std::int64_t>();
  EXPECT_EQ(pair_of, second["wedge"]["of"].get<std::int64_t>());  // every plane is in a set
}

// Under --uncertainty: the probabilities in the tables and the statistics
// file, the marks drawn by them. A table's planes have no readings: their
// probabilities are empty and they count as certain.
TEST(KinematicOutputs, Probabilities) {
  TempDir dir;
  std::vector<PairRef> pairs;
  const Planes p = clear_planes(16, pairs);
  const std::string input = (dir / "r.txt").string();
  write_file(input, results_text("wall", p.records));
  const std::string cells = (dir / "t.csv").string();
  write_file(cells, "dip direction,dip\n75,45\n255,60\n");
  const std::string stats = (dir / "s.json").string();
  const std::string table = (dir / "k.csv").string();
  const std::string wedges = (dir / "w.csv").string();
  const std::string picture = (dir / "p.svg").string();
  const Outcome o = run({input, cells, "--slope", "075/70", "--uncertainty", "--stats", stats,
                         "--kinematic-table", table, "--wedge-table", wedges, "-o", picture});
  ASSERT_EQ(o.status, 0) << o.err;
  const auto rows = csv_rows(read_file(table));
  ASSERT_EQ(rows.size(), 16u + 2u + 1u);
  EXPECT_EQ(rows[0].back(), "p_flexural_toppling");
  for (std::size_t k = 1; k <= 16; ++k) {
    const double planar = std::stod(rows[k][7]);
    EXPECT_GE(planar, 0.0);
    EXPECT_LE(planar, 1.0);
    // The verdict and its probability on the same side of a half, or near it.
    if (rows[k][4] == "critical") {
      EXPECT_GT(planar, 0.2) << k;
    } else {
      EXPECT_LT(planar, 0.8) << k;
    }
  }
  // The table's rows: records by data row, no probabilities.
  EXPECT_EQ(rows[17][0], cells);
  EXPECT_EQ(rows[17][1], "1");
  EXPECT_EQ(rows[18][1], "2");
  EXPECT_EQ(rows[17][7], "");
  EXPECT_EQ(csv_rows(read_file(wedges))[0].back(), "p_wedge");
  const json j = json::parse(read_file(stats));
  const json& planar = j["kinematics"][0]["planar"];
  ASSERT_TRUE(planar.contains("expected"));
  EXPECT_LE(planar["expected_low95"].get<double>(), planar["expected"].get<double>() + 1e-9);
  EXPECT_GE(planar["expected_high95"].get<double>(), planar["expected"].get<double>() - 1e-9);
  EXPECT_LE(planar["expected_high95"].get<std::int64_t>(), 18);
  // The expected count is the probabilities' sum (written with three
  // decimals).
  double sum = 0.0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    sum += rows[k][7].empty() ? (rows[k][4] == "critical" ? 1.0 : 0.0) : std::stod(rows[k][7]);
  }
  EXPECT_NEAR(planar["expected"].get<double>(), sum, 0.01);
  // Marks fade by their probability.
  const XmlCheck xml = check_xml(read_file(picture));
  ASSERT_TRUE(xml.ok) << xml.error;
  int faded = 0;
  for (const XmlElement& e : xml.elements) {
    if (e.parent_class != "critical-poles") continue;
    if (e.attributes.count("data-probability") == 0) continue;
    const double p_mark = std::stod(e.attributes.at("data-probability"));
    if (p_mark < 0.995) {
      ++faded;
      EXPECT_NEAR(std::stod(e.attributes.at("opacity")), p_mark, 0.006);
    }
  }
  EXPECT_GT(faded, 0);
}
#endif  // KVX_HAVE_NLOHMANN_JSON

// The legend's counts, the friction chart and the intersections marked.
TEST(KinematicPicture, LegendChartAndMarks) {
  std::vector<PairRef> pairs;
  const Planes p = clear_planes(24, pairs);
  TempDir dir;
  const std::string input = (dir / "r.txt").string();
  write_file(input, results_text("wall", p.records));
  const std::string out = (dir / "p.svg").string();
  ASSERT_EQ(run({input, "--slope", "075/70", "--friction-curve", "-o", out}).status, 0);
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
TEST(KinematicOptions, Refusals) {
  TempDir dir;
  const std::string input = (dir / "r.txt").string();
  write_file(input, results_text("wall", {kvx_test::plane(10.0, 40.0)}));
  const std::string out = (dir / "p.svg").string();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--slope", "075"}, "--slope '075': not the face's DIPDIR/DIP"},
      {{"--slope", "400/70"}, "--slope '400/70'"},
      {{"--slope", "075/95"}, "--slope '075/95'"},
      {{"--slope", "075/-1"}, "--slope '075/-1'"},
      {{"--slope", "075/70x"}, "--slope '075/70x'"},
      {{"--slope", "075/70", "--friction", "91"},
       "--friction: 91 is not an angle in degrees from 0 to 90"},
      {{"--slope", "075/70", "--friction", "nan"}, "--friction: nan is not an angle"},
      {{"--slope", "075/70", "--lateral-limits", "-5"}, "--lateral-limits: -5 is not an angle"},
      {{"--slope", "075/70", "--kinematics", "planar,planar"}, "--kinematics 'planar,planar'"},
      {{"--slope", "075/70", "--kinematics", "sliding"}, "--kinematics 'sliding'"},
      {{"--friction", "35"}, "--friction needs --slope DIPDIR/DIP"},
      {{"--wedge-table", "w.csv"}, "--wedge-table needs --slope DIPDIR/DIP"},
      {{"--curved-limits"}, "--curved-limits needs --slope DIPDIR/DIP"},
      {{"--slope", "075/70", "--kinematic-table", "-", "--stats", "-"},
       "the statistics and the kinematic table cannot both go to standard output"},
      {{"--slope", "075/70", "--wedge-table", "-", "--kinematic-table", "-"},
       "the kinematic table and the wedge table cannot both go to standard output"},
      {{"--slope", "075/70", "--kinematic-table", out},
       "the picture and the kinematic table cannot be one file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {input, "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;  // and the --help line
    EXPECT_FALSE(fs::exists(out)) << c.message;
    EXPECT_FALSE(fs::exists(dir / "w.csv"));
  }
  // The table may not replace an input.
  const Outcome o = run({input, "-o", out, "--slope", "075/70", "--wedge-table", input});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("is an input"), std::string::npos) << o.err;
  // Decimals, and 360 as 0.
  const std::string stats = (dir / "s.json").string();
  const Outcome fine = run({input, "--no-picture", "--stats", stats, "--slope", "360/69.5"});
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_NE(read_file(stats).find("\"slope\":{\"dip_direction\":0,\"dip\":69.5}"),
            std::string::npos)
      << read_file(stats);
}

}  // namespace
}  // namespace kvx::plot::kinematics_test
