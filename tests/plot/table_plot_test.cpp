// korvanplot on tables: lines drawn as their own markers where the net
// projects them, planes and lines of one table together, --columns, and a
// table that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/axial_statistics.h"
#include "orient/projection.h"
#include "plot/output/statistics_json.h"
#include "plot/plot.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::read_file;
using kvx_test::TempDir;
using kvx_test::write_file;
using kvx_test::XmlElement;

struct TableRun {
  int status = 0;
  std::string err;
  kvx_test::XmlCheck svg;  // the picture, when one was written
};

TableRun plot_table(const TempDir& dir, const std::string& text, std::vector<std::string> options) {
  write_file(dir / "t.csv", text);
  options.insert(options.begin(), (dir / "t.csv").string());
  options.push_back("-o");
  options.push_back((dir / "t.svg").string());
  std::ostringstream out;
  std::ostringstream err;
  TableRun run;
  run.status = korvanplot(options, out, err);
  run.err = err.str();
  if (std::filesystem::exists(dir / "t.svg")) {
    run.svg = kvx_test::check_xml(read_file(dir / "t.svg"));
    EXPECT_TRUE(run.svg.ok) << run.svg.error;
  }
  return run;
}

// The markers of a class drawn on the net (in a file's group, so not the
// legend's swatch).
std::vector<const XmlElement*> markers(const kvx_test::XmlCheck& svg, const std::string& cls) {
  std::vector<const XmlElement*> out;
  for (const XmlElement& e : svg.elements) {
    const auto c = e.attributes.find("class");
    if (c != e.attributes.end() && c->second == cls && e.parent_class.starts_with("file-")) {
      out.push_back(&e);
    }
  }
  return out;
}

std::string legend_text(const kvx_test::XmlCheck& svg) {
  std::string text;
  for (const XmlElement& e : svg.elements) text += e.text + "\n";
  return text;
}

// Where a marker stands on the net, primitive radius 1: a pole's centre, the
// mean of a line cross's corners (its centre: the cross is symmetric).
Point net_point(const kvx_test::XmlCheck& svg, const XmlElement& marker) {
  const XmlElement* primitive = nullptr;
  for (const XmlElement& e : svg.elements) {
    if (e.attributes.count("class") && e.attributes.at("class") == "primitive") primitive = &e;
  }
  EXPECT_NE(primitive, nullptr);
  const double cx = std::stod(primitive->attributes.at("cx"));
  const double cy = std::stod(primitive->attributes.at("cy"));
  const double r = std::stod(primitive->attributes.at("r"));
  double x = 0.0, y = 0.0;
  if (marker.name == "circle") {
    x = std::stod(marker.attributes.at("cx"));
    y = std::stod(marker.attributes.at("cy"));
  } else {
    // Absolute moves and lines only: M x y L x y ... Z.
    std::string d = marker.attributes.at("d");
    EXPECT_EQ(d.front(), 'M') << d;
    EXPECT_EQ(d.back(), 'Z') << d;
    for (char& c : d) {
      if (c == 'M' || c == 'L' || c == 'Z') c = ' ';
    }
    std::istringstream numbers(d);
    int corners = 0;
    for (double px, py; numbers >> px >> py; ++corners) {
      x += px;
      y += py;
    }
    EXPECT_EQ(corners, 12) << marker.attributes.at("d");
    x /= corners;
    y /= corners;
  }
  return {(x - cx) / r, (cy - y) / r};
}

// Each line's cross, unprojected, gives back its trend and plunge; on
// both nets.
TEST(TablePlot, LinesWhereTheNetProjectsThem) {
  const double lines[][2] = {{0, 10}, {45, 30}, {95, 20}, {180, 60}, {275.5, 45}, {359, 5}};
  std::string text = "Trend,Plunge\n";
  for (const auto& l : lines) text += std::to_string(l[0]) + "," + std::to_string(l[1]) + "\n";
  for (const Net net : {Net::equal_area, Net::equal_angle}) {
    TempDir dir;
    const TableRun run =
        plot_table(dir, text, {net == Net::equal_area ? "--equal-area" : "--equal-angle"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto drawn = markers(run.svg, "line");
    ASSERT_EQ(drawn.size(), std::size(lines));
    EXPECT_TRUE(markers(run.svg, "pole").empty());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_EQ(drawn[k]->attributes.at("data-record"), std::to_string(k + 1));
      EXPECT_EQ(drawn[k]->parent_class, "file-1");
      const TrendPlunge tp = trend_plunge(unproject(net, net_point(run.svg, *drawn[k])));
      // A hundredth of a millimetre on a net of radius 60 mm: well within
      // 0.05 degrees here.
      EXPECT_NEAR(std::remainder(tp.trend - lines[k][0], 360.0), 0.0, 0.05) << k;
      EXPECT_NEAR(tp.plunge, lines[k][1], 0.05) << k;
    }
    const std::string legend = legend_text(run.svg);
    EXPECT_NE(legend.find("0 planes, 6 lines"), std::string::npos) << legend;
    EXPECT_NE(legend.find("Lines plotted: 6"), std::string::npos);
  }
}

// A field app's export of planes and lines: poles and crosses in the
// file's colour, each counted in the legend, rows skipped counted.
TEST(TablePlot, PlanesAndLinesOfOneTable) {
  TempDir dir;
  const TableRun run = plot_table(dir,
                                  "id;type;dip direction;dip;trend;plunge;notes\n"
                                  "1;bedding;180;30;;;\n"
                                  "2;lineation;;;90;30;\"mineral; quartz\"\n"
                                  "3;fault;270;60;250;40;striation\n"
                                  "4;bedding;180;95;;;a typo\n",
                                  {});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto poles = markers(run.svg, "pole");
  const auto lines = markers(run.svg, "line");
  ASSERT_EQ(poles.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(poles[1]->attributes.at("data-record"), "3");
  EXPECT_EQ(lines[0]->attributes.at("data-record"), "2");
  EXPECT_EQ(lines[1]->attributes.at("data-record"), "3");
  // The pole of dip direction 180, dip 30 plunges 60 due north.
  const TrendPlunge pole = trend_plunge(unproject(Net::equal_area, net_point(run.svg, *poles[0])));
  EXPECT_NEAR(std::remainder(pole.trend, 360.0), 0.0, 0.05);
  EXPECT_NEAR(pole.plunge, 60.0, 0.05);
  const std::string legend = legend_text(run.svg);
  EXPECT_NE(legend.find("2 planes, 2 lines, 1 skipped"), std::string::npos) << legend;
  EXPECT_NE(legend.find("Planes plotted: 2, skipped: 1"), std::string::npos);
  std::string style;
  for (const XmlElement& e : run.svg.elements) {
    if (e.name == "style") style = e.text;
  }
  EXPECT_NE(style.find(".file-1 .line { fill: "), std::string::npos);
}

TEST(TablePlot, ColumnsNamedOnTheCommandLine) {
  const std::string named = "Station,DDR,DIP_X\nA,120,35\nB,200,80\n";
  const std::string numbered = "A 1 120 35\nB 1 200 80\n";
  for (const auto& [text, option] :
       {std::pair<std::string, std::string>{named, "--columns=dipdir=DDR,dip=dip x"},
        {numbered, "--columns=dipdir=3,dip=4"}}) {
    TempDir dir;
    const TableRun run = plot_table(dir, text, {option});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(markers(run.svg, "pole").size(), 2u) << option;
  }
  TempDir dir;
  const TableRun bad = plot_table(dir, named, {"--columns", "colour=2"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "korvanplot: --columns: unknown role \"colour\" (dipdir, strike, dip, trend, plunge, "
            "pole_trend, pole_plunge, rake, type, set, domain, azimuth, or two joined by a slash: "
            "dip/dipdir)\nTry 'korvanplot --help' for more information.\n");
}

// A table with rows that cannot be read: every such row told by its file
// and line, then one line of their number; status 2, no picture.
TEST(TablePlot, ATableThatCannotBeReadWritesNothing) {
  TempDir dir;
  const TableRun run = plot_table(dir, "trend,plunge\n10,20\n30,2O\n40,NA\n5,6,7\n", {});
  EXPECT_EQ(run.status, 2);
  const std::string name = (dir / "t.csv").string();
  EXPECT_EQ(run.err, name + ":3: cannot be read: column 2 (\"plunge\") is not a number: \"2O\"\n" +
                         name + ":4: skipped: column 2 (\"plunge\") holds \"NA\"\n" + name +
                         ":5: cannot be read: 3 cells where the header has 2 (a decimal comma, as "
                         "in 35,5, splits a number in two in a comma-separated table: write "
                         "35.5)\n"
                         "korvanplot: 2 records cannot be read (their lines are told above): "
                         "nothing is written\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "t.svg"));
}

// Four lines at the corners of a small square about trend 090: their mean,
// worked by hand, is the direction of the sum of their unit vectors (none
// needs turning; the northward parts cancel), trend 90 and plunge
// atan(d / e), e = 2 (cos 25 + cos 35) sin 85 and d = 2 (sin 25 + sin 35);
// Fisher's k = (N - 1) / (N - R), R the length of that sum.
constexpr double kPairLines[][2] = {{85, 25}, {95, 25}, {85, 35}, {95, 35}};
double pair_east() {
  return 2.0 * (std::cos(radians(25)) + std::cos(radians(35))) * std::sin(radians(85));
}
double pair_down() { return 2.0 * (std::sin(radians(25)) + std::sin(radians(35))); }
double pair_plunge() { return degrees(std::atan(pair_down() / pair_east())); }
double pair_k() { return 3.0 / (4.0 - std::hypot(pair_east(), pair_down())); }

// The legend gives the lines' own statistics, apart from the poles'.
TEST(TablePlot, StatisticsOfTheLines) {
  std::string text = "type,dip direction,dip,trend,plunge\nbedding,120,35,,\n";
  for (const auto& l : kPairLines) {
    text += "lineation,,," + std::to_string(l[0]) + "," + std::to_string(l[1]) + "\n";
  }
  TempDir dir;
  const TableRun run = plot_table(dir, text, {});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string legend = legend_text(run.svg);
  // k as the legend writes it: one decimal below 100, else whole.
  const double k = pair_k();
  char expected[64];
  if (k < 100.0) {
    std::snprintf(expected, sizeof expected, "Mean line 090/%02ld, k = %.1f,",
                  std::lround(pair_plunge()), k);
  } else {
    std::snprintf(expected, sizeof expected, "Mean line 090/%02ld, k = %ld,",
                  std::lround(pair_plunge()), std::lround(k));
  }
  EXPECT_NE(legend.find(expected), std::string::npos) << expected << "\n" << legend;
  EXPECT_NE(legend.find("Planes plotted: 1, skipped: 0"), std::string::npos);
  EXPECT_NE(legend.find("Mean plane 030/35; one plane"), std::string::npos) << legend;
}

#ifdef KVX_HAVE_NLOHMANN_JSON
// A group of lines in the statistics' JSON: kind "lines", its mean line in
// place of a mean pole and plane.
TEST(TablePlot, LinesGroupInTheStatisticsJson) {
  RunStatistics lines({"t.csv"});
  for (const auto& l : kPairLines) lines.add(0, line_direction(l[0], l[1]));
  std::vector<Group> groups = lines.groups();
  for (Group& g : groups) g.kind = GroupKind::lines;
  groups.push_back({"empty.csv", GroupKind::lines, RunStatistics({"x"}).groups()[1].statistics});
  const nlohmann::json j = nlohmann::json::parse(statistics_json(groups, nullptr, nullptr));
  const nlohmann::json& all = j.at("groups").at(0);
  EXPECT_EQ(all.at("kind"), "lines");
  EXPECT_EQ(all.at("name"), "all");
  EXPECT_EQ(all.at("count"), 4);
  EXPECT_FALSE(all.contains("mean_pole"));
  EXPECT_FALSE(all.contains("mean_plane"));
  EXPECT_NEAR(all.at("mean_line").at("trend").get<double>(), 90.0, 1e-9);
  EXPECT_NEAR(all.at("mean_line").at("plunge").get<double>(), pair_plunge(), 1e-9);
  EXPECT_NEAR(all.at("fisher").at("k").get<double>(), pair_k(), 1e-6 * pair_k());
  EXPECT_EQ(j.at("groups").at(1).at("name"), "t.csv");
  const nlohmann::json& empty = j.at("groups").at(2);
  EXPECT_TRUE(empty.at("mean_line").is_null());
  EXPECT_FALSE(empty.contains("mean_pole"));
}

// korvanplot --stats: the lines' groups follow the poles' (and the weighted
// group of --weighted), "all" then each file; a table's planes have no field
// readings, so no region and no weight.
TEST(TablePlot, LinesGroupsInTheStatisticsFile) {
  std::string text = "type,dip direction,dip,trend,plunge\nbedding,120,35,,\n";
  for (const auto& l : kPairLines) {
    text += "lineation,,," + std::to_string(l[0]) + "," + std::to_string(l[1]) + "\n";
  }
  TempDir dir;
  const std::string stats = (dir / "s.json").string();
  const TableRun run = plot_table(dir, text, {"--stats", stats, "--weighted"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(read_file(dir / "s.json"));
  const nlohmann::json& groups = j.at("groups");
  ASSERT_EQ(groups.size(), 5u) << groups.dump();
  const char* const kinds[] = {"all", "file", "weighted", "lines", "lines"};
  const char* const names[] = {"all", "t.csv", "all", "all", "t.csv"};
  for (std::size_t k = 0; k < groups.size(); ++k) {
    EXPECT_EQ(groups[k].at("kind"), kinds[k]) << k;
    const std::string name = groups[k].at("name");
    EXPECT_TRUE(name.ends_with(names[k])) << k << " " << name;
  }
  EXPECT_EQ(groups[0].at("count"), 1);
  EXPECT_EQ(groups[2].at("weighted"), true);
  for (std::size_t k : {3u, 4u}) {
    const nlohmann::json& g = groups[k];
    EXPECT_EQ(g.at("count"), 4);
    EXPECT_EQ(g.at("skipped"), 0);
    EXPECT_FALSE(g.contains("mean_pole"));
    EXPECT_NEAR(g.at("mean_line").at("trend").get<double>(), 90.0, 1e-4);
    EXPECT_NEAR(g.at("mean_line").at("plunge").get<double>(), pair_plunge(), 1e-4);
    EXPECT_NEAR(g.at("fisher").at("k").get<double>(), pair_k(), 1e-4 * pair_k());
  }
  const std::string legend = legend_text(run.svg);
  EXPECT_NE(legend.find("0 linear, 0 simulated, 1 without"), std::string::npos) << legend;
}
#endif

// Above 50,000 lines the markers are left out unless --poles asks for them;
// then every one is drawn, past those kept in memory.
TEST(TablePlot, LinesLeftOutAboveFiftyThousand) {
  std::string text = "trend,plunge\n";
  for (int k = 0; k < 50001; ++k)
    text += std::to_string(k % 360) + "," + std::to_string(k % 90) + "\n";
  TempDir dir;
  TableRun run = plot_table(dir, text, {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(markers(run.svg, "line").empty());
  EXPECT_NE(legend_text(run.svg).find("Lines: over 50,000 lines (--poles)"), std::string::npos);
  run = plot_table(dir, text, {"--poles"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = markers(run.svg, "line");
  ASSERT_EQ(lines.size(), 50001u);
  EXPECT_EQ(lines.back()->attributes.at("data-record"), "50001");
}

}  // namespace
}  // namespace kvx::plot
