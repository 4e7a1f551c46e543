// The kinematic analysis as korvanplot writes it, through the program: the
// statistics file and the two tables against a classification of the planes
// and their pairs worked out here, several faces, modes and sets, the
// probabilities, and the refusals of the command line.
#include <gtest/gtest.h>

#include "plot/kinematic_support.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot::kinematics_test {
namespace {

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
  const PlotRun o =
      run_korvanplot({input, "--slope", "075/70", "--stats", stats, "--kinematic-table", table,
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
  ASSERT_EQ(run_korvanplot({input, "--slope", "075/70", "--slope", "255.5/62.25", "--kinematics",
                            "planar,wedge", "--sets", "2", "--set-method", "kmeans", "--stats",
                            stats, "--kinematic-table", table, "--no-picture"})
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
  const PlotRun o =
      run_korvanplot({input, cells, "--slope", "075/70", "--uncertainty", "--stats", stats,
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
      // Read as every other number of the command line: no blanks, no hex.
      {{"--slope", "075/70", "--friction", " 30"}, "--friction:  30 is not an angle"},
      {{"--slope", "075/70", "--friction", "0x1e"}, "--friction: 0x1e is not an angle"},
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
    const PlotRun o = run_korvanplot(args);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;  // and the --help line
    EXPECT_FALSE(fs::exists(out)) << c.message;
    EXPECT_FALSE(fs::exists(dir / "w.csv"));
  }
  // The table may not replace an input.
  const PlotRun o = run_korvanplot({input, "-o", out, "--slope", "075/70", "--wedge-table", input});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("is an input"), std::string::npos) << o.err;
  // Decimals, and 360 as 0.
  const std::string stats = (dir / "s.json").string();
  const PlotRun fine =
      run_korvanplot({input, "--no-picture", "--stats", stats, "--slope", "360/69.5"});
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_NE(read_file(stats).find("\"slope\":{\"dip_direction\":0,\"dip\":69.5}"),
            std::string::npos)
      << read_file(stats);
}

}  // namespace
}  // namespace kvx::plot::kinematics_test
