// korvanplot on tables whose records were grouped in the field (--group-by),
// and on tables with records skipped or that cannot be read: each told on
// standard error, --strict refusing the run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plot/plot.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot {
namespace {

using kvx_test::read_file;
using kvx_test::TempDir;
using kvx_test::write_file;

struct GroupRun {
  int status = 0;
  std::string err;
  bool picture = false;
  kvx_test::XmlCheck svg;
};

GroupRun plot_groups(const TempDir& dir, const std::string& text,
                     std::vector<std::string> options) {
  write_file(dir / "t.csv", text);
  options.insert(options.begin(), (dir / "t.csv").string());
  options.push_back("-o");
  options.push_back((dir / "t.svg").string());
  std::ostringstream out, err;
  GroupRun run;
  run.status = korvanplot(options, out, err);
  run.err = err.str();
  run.picture = std::filesystem::exists(dir / "t.svg");
  if (run.picture) run.svg = kvx_test::check_xml(read_file(dir / "t.svg"));
  return run;
}

// The poles drawn in the SVG group of a class.
std::size_t poles_in(const kvx_test::XmlCheck& svg, const std::string& group) {
  std::size_t n = 0;
  for (const kvx_test::XmlElement& e : svg.elements) {
    const auto c = e.attributes.find("class");
    n += c != e.attributes.end() && c->second == "pole" && e.parent_class == group;
  }
  return n;
}

// A set column: J1 (its case ignored, as first written), J2 and the rows of
// no set; each group drawn in its look, counted and given its statistics.
// J1's three planes dip 40 toward 110, 120 and 130: their poles (plunge 50,
// trends 290, 300, 310) are symmetric about trend 300, so their mean pole
// trends 300 and plunges atan2(3 sin 50, cos 50 (1 + 2 cos 10)), the
// direction of their sum: mean plane 030/39.7.
const std::string kSets =
    "Station,Set,Dip Direction,Dip,Trend,Plunge\n"
    "a,J1,110,40,,\n"
    "b,J2,300,80,,\n"
    "c,j1,130,40,,\n"
    "d,,200,20,,\n"
    "e,J1,120,40,,\n"
    "f,J2,,,210,12\n";
double j1_plunge() {
  const double r = 3.14159265358979323846 / 180.0;
  return std::atan2(3.0 * std::sin(50 * r), std::cos(50 * r) * (1.0 + 2.0 * std::cos(10 * r))) / r;
}

TEST(TableGroups, GroupsBySet) {
  TempDir dir;
  const GroupRun run = plot_groups(dir, kSets, {"--group-by", "set"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(run.svg.ok) << run.svg.error;
  EXPECT_EQ(poles_in(run.svg, "group-1"), 3u);
  EXPECT_EQ(poles_in(run.svg, "group-2"), 1u);
  EXPECT_EQ(poles_in(run.svg, "group-3"), 1u);
  EXPECT_EQ(poles_in(run.svg, "file-1"), 0u);
  const auto lines = kvx_test::with_class(run.svg, "path", "line");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front()->parent_class, "group-2");
  const std::string text = kvx_test::all_text(run.svg);
  // In this order, each group's figures after its name.
  std::size_t at = 0;
  for (const char* shown :
       {"Groups by set", "J1", "3 planes", "Mean plane 030/40", "J2", "1 plane, 1 line",
        "Mean plane 210/80", "(no set)", "1 plane", "Mean plane 110/20"}) {
    at = text.find(shown, at);
    ASSERT_NE(at, std::string::npos) << shown << "\n" << text;
  }
  EXPECT_EQ(text.find("j1"), std::string::npos);
  const std::string svg = read_file(dir / "t.svg");
  EXPECT_NE(svg.find(".group-3 .pole"), std::string::npos);
  EXPECT_EQ(svg.find(".file-1 .pole"), std::string::npos);
}

#ifdef KVX_HAVE_NLOHMANN_JSON
// The groups' statistics follow the files' in the statistics file, of kind
// "group"; their lines follow the run's and the files' lines.
TEST(TableGroups, GroupsInTheStatisticsFile) {
  TempDir dir;
  const std::string stats = (dir / "s.json").string();
  const GroupRun run = plot_groups(dir, kSets, {"--group-by", "set", "--stats", stats});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json groups = nlohmann::json::parse(read_file(dir / "s.json")).at("groups");
  ASSERT_EQ(groups.size(), 10u) << groups.dump();
  const char* const kinds[] = {"all",   "file",  "group", "group", "group",
                               "lines", "lines", "lines", "lines", "lines"};
  const char* const names[] = {"all", "t.csv", "J1", "J2", "(no set)",
                               "all", "t.csv", "J1", "J2", "(no set)"};
  for (std::size_t k = 0; k < groups.size(); ++k) {
    EXPECT_EQ(groups[k].at("kind"), kinds[k]) << k;
    EXPECT_TRUE(groups[k].at("name").get<std::string>().ends_with(names[k])) << k;
  }
  EXPECT_EQ(groups[2].at("count"), 3);
  EXPECT_NEAR(groups[2].at("mean_pole").at("trend").get<double>(), 300.0, 1e-9);
  EXPECT_NEAR(groups[2].at("mean_pole").at("plunge").get<double>(), j1_plunge(), 1e-9);
  EXPECT_EQ(groups[3].at("count"), 1);
  EXPECT_EQ(groups[4].at("count"), 1);
  // The lines of each group: J2's one, none in the others.
  EXPECT_EQ(groups[7].at("count"), 0);
  EXPECT_EQ(groups[8].at("count"), 1);
  EXPECT_NEAR(groups[8].at("mean_line").at("trend").get<double>(), 210.0, 1e-9);
}
#endif

TEST(TableGroups, WhatCannotBeGrouped) {
  TempDir dir;
  GroupRun run = plot_groups(dir, "dipdir,dip\n120,35\n", {"--group-by", "domain"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "korvanplot: " + (dir / "t.csv").string() +
                         ":1: --group-by domain: the table has no domain column (--columns "
                         "domain=COLUMN names one)\n");
  EXPECT_FALSE(run.picture);
  std::string many = "set,dipdir,dip\n";
  for (int k = 0; k <= 42; ++k) many += "S" + std::to_string(k) + ",120,35\n";
  run = plot_groups(dir, many, {"--group-by=set"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "korvanplot: " + (dir / "t.csv").string() +
                         ":44: --group-by set: more than 42 different values in the set column "
                         "(S42 is one more)\n");
  EXPECT_FALSE(run.picture);
  run = plot_groups(dir, kSets, {"--group-by", "sets"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "korvanplot: --group-by 'sets': not set, type or domain\nTry 'korvanplot --help' for "
            "more information.\n");
}

// Every record skipped is told on standard error, the first 20 of them,
// then how many more; the picture is drawn of the others.
TEST(TableGroups, RecordsSkippedAreTold) {
  std::string text = "dipdir,dip\n120,35\n";
  for (int k = 0; k < 25; ++k) text += k % 2 == 0 ? "120,NA\n" : "#N/A,40\n";
  TempDir dir;
  const GroupRun run = plot_groups(dir, text, {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.picture);
  const std::string name = (dir / "t.csv").string();
  std::string expected;
  for (int k = 0; k < 20; ++k) {
    expected += name + ":" + std::to_string(k + 3) + ": skipped: " +
                (k % 2 == 0 ? "column 2 (\"dip\") holds \"NA\"\n"
                            : "column 1 (\"dipdir\") holds \"#N/A\"\n");
  }
  expected += "korvanplot: 5 more not listed, of 25 records skipped and 0 that cannot be read\n";
  EXPECT_EQ(run.err, expected);
  EXPECT_NE(kvx_test::all_text(run.svg).find("1 plane, 25 skipped"), std::string::npos);
}

// --strict: a record skipped refuses the run, and nothing is written (the
// statistics and the uncertainty's table neither).
TEST(TableGroups, StrictRefusesARecordSkipped) {
  TempDir dir;
  const std::string stats = (dir / "s.json").string();
  GroupRun run = plot_groups(dir, "dipdir,dip\n120,35\n120,-\n", {"--strict", "--stats", stats});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, (dir / "t.csv").string() +
                         ":3: skipped: column 2 (\"dip\") holds \"-\"\n"
                         "korvanplot: --strict: 1 record skipped (their lines are told above): "
                         "nothing is written\n");
  EXPECT_FALSE(run.picture);
  EXPECT_FALSE(std::filesystem::exists(stats));

  write_file(dir / "wall.txt",
             kvx_test::results_text("w", {kvx_test::plane(30, 40), kvx_test::rejected()}));
  const std::string table = (dir / "u.csv").string();
  std::ostringstream out, err;
  const int status = korvanplot(
      {(dir / "wall.txt").string(), "--strict", "--table", table, "-o", (dir / "w.svg").string()},
      out, err);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.str().find("wall.txt:4: skipped: rejected by korvandelix"), std::string::npos)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(table));
  EXPECT_FALSE(std::filesystem::exists(dir / "w.svg"));
  // Without --strict the same run draws the plane it has.
  run = plot_groups(dir, "dipdir,dip\n120,35\n120,-\n", {});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.picture);
}

}  // namespace
}  // namespace kvx::plot
