// The statistics as korvanplot draws and writes them, through the built
// program: the legend's figures, the statistics file read back by an
// independent JSON parser, the sets' markup, and the cones measured on the
// net, each against figures worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/axial_samples.h"
#include "orient/projection.h"
#include "plot/path_check.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot {

using namespace orient;
namespace statistics_runs {

using kvx_test::axial_angle;
using kvx_test::check_path;
using kvx_test::check_xml;
using kvx_test::PathCheck;
using kvx_test::plane_of;
using kvx_test::planes_of;
using kvx_test::Rec;
using kvx_test::TempDir;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;

#ifdef KVX_HAVE_NLOHMANN_JSON

using nlohmann::json;

// The pole of a plane as the file holds it.
Vec3 pole_read(const Rec& r) {
  return pole_of_plane(static_cast<float>(*r.strike), static_cast<float>(r.dip));
}

struct Drawn {
  XmlCheck svg;
  json stats;
  std::vector<std::string> legend;  // the legend's lines
};

// Runs korvanplot on the planes with the options, the picture to r.svg and
// the statistics to r.json (to standard output with stdout_stats). The
// picture must be well formed and every path data valid.
Drawn draw(const TempDir& dir, const std::vector<Rec>& planes, std::vector<std::string> options,
           bool stdout_stats = false) {
  kvx_test::write_file(dir / "r.txt", kvx_test::results_text("t", planes));
  kvx_test::RunSettings settings;
  const std::string screen = (dir / "screen.txt").string();
  if (stdout_stats) settings.screen = screen.c_str();
  std::vector<std::string> args = {(dir / "r.txt").string(), "-o", (dir / "r.svg").string(),
                                   "--stats", stdout_stats ? "-" : (dir / "r.json").string()};
  args.insert(args.end(), options.begin(), options.end());
  const kvx_test::RunResult run = kvx_test::run_korvanplot_in(dir, std::move(args), settings);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Drawn out;
  out.svg = kvx_test::read_picture(dir / "r.svg");
  kvx_test::expect_valid_paths(out.svg);
  out.legend = kvx_test::legend_lines(out.svg);
  out.stats = json::parse(kvx_test::read_file(stdout_stats ? screen : (dir / "r.json").string()));
  return out;
}

std::vector<const XmlElement*> of_class(const XmlCheck& xml, const std::string& cls,
                                        const std::string& name = "") {
  std::vector<const XmlElement*> out;
  for (const XmlElement& e : xml.elements) {
    const auto c = e.attributes.find("class");
    if (c != e.attributes.end() && c->second == cls && (name.empty() || e.name == name))
      out.push_back(&e);
  }
  return out;
}

bool has_line(const Drawn& d, const std::string& line) {
  return std::find(d.legend.begin(), d.legend.end(), line) != d.legend.end();
}

bool has_line_starting(const Drawn& d, const std::string& start) {
  return std::any_of(d.legend.begin(), d.legend.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

Vec3 axis_of(const json& j) {
  return line_direction(j.at("trend").get<double>(), j.at("plunge").get<double>());
}

// The four planes of the report, the same vertical plane within a degree:
// as axes their poles lie 1 and 0.5 degrees either side of the horizontal
// north axis, R = 2 cos 1 + 2 cos 0.5 (Fisher 1953).
TEST(StatisticsRuns, FourSteepPlanesAsAxes) {
  TempDir dir;
  const Drawn d = draw(dir,
                       {kvx_test::plane(90, 89), kvx_test::plane(270, 89),
                        kvx_test::plane(90, 89.5), kvx_test::plane(270, 89.5)},
                       {}, true);
  const double r = 2.0 * std::cos(radians(1.0)) + 2.0 * std::cos(radians(0.5));
  const double k = 3.0 / (4.0 - r);
  const double alpha = degrees(std::acos(1.0 - (4.0 - r) / r * (std::cbrt(20.0) - 1.0)));
  ASSERT_GT(k, 7000.0);
  ASSERT_LT(k, 9999.0);
  const long whole = std::lround(k);
  char line[80];
  std::snprintf(line, sizeof line,
                "Mean plane 090/90, k = %ld,%03ld, \xCE\xB1"
                "95 = %.1f\xC2\xB0",
                whole / 1000, whole % 1000, alpha);
  EXPECT_TRUE(has_line(d, line)) << line;
  EXPECT_TRUE(has_line(d, "Planes plotted: 4, skipped: 0"));

  const json& all = d.stats.at("groups").at(0);
  EXPECT_EQ(all.at("kind"), "all");
  EXPECT_EQ(all.at("count"), 4);
  EXPECT_EQ(all.at("shape"), "cluster");
  EXPECT_NEAR(all.at("fisher").at("k").get<double>() / k, 1.0, 1e-9);
  EXPECT_NEAR(all.at("fisher").at("alpha95").get<double>(), alpha, 1e-9);
  EXPECT_NEAR(all.at("mean_plane").at("strike").get<double>(), 90.0, 1e-9);
  EXPECT_NEAR(all.at("mean_plane").at("dip").get<double>(), 90.0, 1e-9);
  EXPECT_EQ(d.stats.at("groups").size(), 2u);  // all, the file
  EXPECT_TRUE(d.stats.at("sets").is_null());
  EXPECT_TRUE(d.stats.at("density").is_null());
  EXPECT_EQ(of_class(d.svg, "cone").size(), 1u);
  // On the net the mean's centre alone (its cone too small to hold a marker
  // clear of it), in the legend its marker.
  EXPECT_EQ(of_class(d.svg, "mean-centre", "circle").size(), 2u);
  EXPECT_EQ(of_class(d.svg, "mean", "path").size(), 1u);
}

// Two sets built from known axes, seeded: a steep one whose poles fall on
// both sides of the primitive and a gentle one, shuffled together, and five
// poles far from both.
struct TwoSets {
  Vec3 steep = pole_of_plane(40.0, 84.0);
  Vec3 gentle = pole_of_plane(300.0, 30.0);
  std::vector<Rec> planes;
  std::vector<int> truth;  // 0 steep, 1 gentle, -1 neither
  TwoSets() {
    std::mt19937_64 rng(41);
    std::vector<std::pair<Vec3, int>> poles;
    for (const Vec3& p : kvx_test::fisher_poles(400, steep, 60.0, rng)) poles.push_back({p, 0});
    for (const Vec3& p : kvx_test::fisher_poles(300, gentle, 40.0, rng)) poles.push_back({p, 1});
    std::shuffle(poles.begin(), poles.end(), rng);
    for (double trend : {100.0, 110.0, 120.0, 130.0, 140.0}) {
      poles.push_back({line_direction(trend, 35.0), -1});
    }
    for (const auto& [p, set] : poles) {
      planes.push_back(plane_of(p));
      truth.push_back(set);
    }
  }
};

// The record numbers of the poles drawn in each group of poles.
std::map<std::string, std::set<std::string>> poles_by_group(const XmlCheck& svg) {
  std::map<std::string, std::set<std::string>> out;
  for (const XmlElement& e : svg.elements) {
    const auto c = e.attributes.find("class");
    if (c != e.attributes.end() && c->second == "pole" && e.attributes.count("data-record"))
      out[e.parent_class].insert(e.attributes.at("data-record"));
  }
  return out;
}

TEST(StatisticsRuns, TwoSetsByKMeans) {
  const TwoSets data;
  TempDir dir;
  const Drawn d = draw(dir, data.planes, {"--sets", "2", "--set-method", "kmeans"});
  const json& groups = d.stats.at("groups");
  ASSERT_EQ(groups.size(), 4u);  // all, the file, two sets
  // The larger set first; each mean within a degree of its axis (their
  // errors have a root mean square of sqrt(2 / (k n)): 0.33 and 0.38 degrees).
  const json& first = groups.at(2);
  const json& second = groups.at(3);
  EXPECT_EQ(first.at("name"), "1");
  EXPECT_EQ(first.at("kind"), "set");
  EXPECT_EQ(second.at("name"), "2");
  EXPECT_LT(axial_angle(axis_of(first.at("mean_pole")), data.steep), 1.0);
  EXPECT_LT(axial_angle(axis_of(second.at("mean_pole")), data.gentle), 1.0);
  EXPECT_EQ(d.stats.at("sets").at("method"), "k-means");

  // Each pole drawn in its set: the construction's sets, the five poles far
  // from both going to the nearer axis.
  std::set<std::string> want[2];
  for (std::size_t i = 0; i < data.truth.size(); ++i) {
    int set = data.truth[i];
    if (set < 0) {
      const Vec3 p = pole_read(data.planes[i]);
      set = axial_angle(p, data.steep) < axial_angle(p, data.gentle) ? 0 : 1;
    }
    want[set].insert(std::to_string(i + 1));
  }
  auto by_group = poles_by_group(d.svg);
  EXPECT_EQ(by_group["set-1"], want[0]);
  EXPECT_EQ(by_group["set-2"], want[1]);
  EXPECT_EQ(first.at("count").get<std::size_t>(), want[0].size());
  EXPECT_EQ(second.at("count").get<std::size_t>(), want[1].size());

  // Each set's marks in its group, restyled through its class.
  for (const std::string k : {"1", "2"}) {
    const auto group = of_class(d.svg, "set set-" + k, "g");
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0]->attributes.at("data-set"), k);
    std::multiset<std::string> marks;
    for (const XmlElement& e : d.svg.elements) {
      if (e.parent_class == "set set-" + k) marks.insert(e.attributes.at("class"));
    }
    // The mean's marker where its cone leaves room for it.
    marks.erase("mean");
    EXPECT_EQ(marks,
              (std::multiset<std::string>{"mean-plane", "mean-centre", "cone-halo", "cone"}));
  }
  std::string style;
  for (const XmlElement& e : d.svg.elements) {
    if (e.name == "style") style = e.text;
  }
  EXPECT_NE(style.find(".set-2 .pole"), std::string::npos);
  EXPECT_NE(style.find(".set-2 .mean, .set-2 .cone"), std::string::npos);
  EXPECT_TRUE(has_line(d, "Set 1: " + std::to_string(want[0].size()) + " planes"));
  EXPECT_TRUE(has_line(d, "Set 2: " + std::to_string(want[1].size()) + " planes"));
}

// Windows about the two axes, 25 degrees wide: each pole in the window of
// the nearer axis that holds it, the rest unassigned, worked out here from
// the planes as written.
TEST(StatisticsRuns, TwoSetsByWindows) {
  const TwoSets data;
  TempDir dir;
  const TrendPlunge s = trend_plunge(data.steep);
  const TrendPlunge g = trend_plunge(data.gentle);
  char steep[64];
  char gentle[64];
  std::snprintf(steep, sizeof steep, "steep=%.3f/%.3f/25", s.trend, s.plunge);
  std::snprintf(gentle, sizeof gentle, "gentle=%.3f/%.3f/25", g.trend, g.plunge);
  const Drawn d = draw(dir, data.planes, {"--set", steep, "--set", gentle});
  std::set<std::string> want[3];  // steep, gentle, unassigned
  for (std::size_t i = 0; i < data.planes.size(); ++i) {
    const Vec3 p = pole_read(data.planes[i]);
    const double to_steep = axial_angle(p, line_direction(s.trend, s.plunge));
    const double to_gentle = axial_angle(p, line_direction(g.trend, g.plunge));
    const int set = std::min(to_steep, to_gentle) > 25.0 ? 2 : to_steep <= to_gentle ? 0 : 1;
    want[set].insert(std::to_string(i + 1));
  }
  ASSERT_GE(want[2].size(), 5u);
  auto by_group = poles_by_group(d.svg);
  EXPECT_EQ(by_group["set-1"], want[0]);
  EXPECT_EQ(by_group["set-2"], want[1]);
  EXPECT_EQ(by_group["unassigned"], want[2]);
  const json& groups = d.stats.at("groups");
  EXPECT_EQ(groups.at(2).at("name"), "steep");
  EXPECT_EQ(groups.at(2).at("count").get<std::size_t>(), want[0].size());
  EXPECT_EQ(groups.at(3).at("name"), "gentle");
  EXPECT_EQ(groups.at(3).at("count").get<std::size_t>(), want[1].size());
  EXPECT_EQ(d.stats.at("sets").at("unassigned").get<std::size_t>(), want[2].size());
  EXPECT_EQ(of_class(d.svg, "set set-1", "g")[0]->attributes.at("data-set"), "steep");
  EXPECT_TRUE(has_line(d, "Unassigned: " + std::to_string(want[2].size()) + " planes"));
}

// The text of an axis as the legend writes it: trend/plunge, 3 and 2 digits.
std::string axis_text(const json& j) {
  char text[16];
  std::snprintf(text, sizeof text, "%03ld/%02ld", std::lround(j.at("trend").get<double>()) % 360,
                std::lround(j.at("plunge").get<double>()));
  return text;
}

// A girdle: k and alpha95 beside its shape, its axis and the 95% region of
// that axis drawn, no mean or cone drawn; uniform axes: k and alpha95 but no
// mean, cone or girdle drawn, whatever their number (the report: a cone of
// 1.4 degrees for 10,000 random planes).
TEST(StatisticsRuns, GirdleAndUniformHaveNoCone) {
  std::mt19937_64 rng(8);
  const Vec3 axis = line_direction(250.0, 35.0);
  {
    TempDir dir;
    const Drawn d = draw(dir, planes_of(kvx_test::girdle_poles(300, axis, 4.0, rng)), {"--girdle"});
    const json& all = d.stats.at("groups").at(0);
    EXPECT_EQ(all.at("shape"), "girdle");
    EXPECT_EQ(all.at("shape_test").at("call"), "girdle");
    EXPECT_FALSE(all.at("fisher").is_null());
    EXPECT_TRUE(all.at("mean_cone95").is_object());
    EXPECT_LT(axial_angle(axis_of(all.at("girdle_axis")), axis), 1.0);
    const json& cone = all.at("girdle_axis_cone95");
    EXPECT_EQ(cone.at("method"), "eigenvector (Fisher, Lewis & Embleton 1987)");
    EXPECT_GT(cone.at("semi_major").get<double>(), cone.at("semi_minor").get<double>());
    EXPECT_TRUE(of_class(d.svg, "cone").empty());
    EXPECT_TRUE(of_class(d.svg, "mean").empty());
    EXPECT_EQ(of_class(d.svg, "girdle-cone", "path").size(), 1u);
    EXPECT_EQ(of_class(d.svg, "girdle").size(), 2u);  // on the net and in the legend
    EXPECT_TRUE(has_line_starting(d, "Girdle axis " + axis_text(all.at("girdle_axis")) + ", 95% "));
  }
  {
    TempDir dir;
    const Drawn d = draw(dir, planes_of(kvx_test::uniform_axes(10000, rng)), {"--contours"});
    const json& all = d.stats.at("groups").at(0);
    EXPECT_EQ(all.at("shape"), "uniform");
    EXPECT_FALSE(all.at("fisher").is_null());
    EXPECT_TRUE(all.at("mean_cone95").is_null());
    EXPECT_TRUE(of_class(d.svg, "cone").empty());
    EXPECT_TRUE(of_class(d.svg, "mean").empty());
    // Exponential Kamb counting of N uniform poles: 3 (1 - exp(-f)) sigma,
    // f = 2 (1 + N / 9).
    EXPECT_NEAR(d.stats.at("density").at("uniform_sigma").get<double>(), 3.0, 1e-12);
  }
}

struct Degenerate {
  const char* what;
  std::vector<Rec> planes;
  std::string mean_line;  // the legend's
  bool fisher;            // k and alpha95 given
  double strike, dip;     // of the mean plane
  double uniform;         // the uniform density for their number, sigma
};

// One plane, three identical planes, three horizontal ones: no girdle (S2 =
// S3), no cone, the horizontal mean plane 000/00; the uniform level for
// their number; no band without area (three identical poles peak at
// exactly 3 / sigma = 8 sigma at their node: no band at 8 sigma).
TEST(StatisticsRuns, DegenerateGroups) {
  const auto uniform = [](double n) { return 3.0 * (1.0 - std::exp(-2.0 * (1.0 + n / 9.0))); };
  using kvx_test::plane;
  const Degenerate cases[] = {
      {"one plane",
       {plane(40, 70)},
       "Mean plane 040/70; one plane: no k or \xCE\xB1"
       "95",
       false,
       40,
       70,
       uniform(1)},
      {"three identical planes",
       {plane(40, 70), plane(40, 70), plane(40, 70)},
       "Mean plane 040/70, k = \xE2\x88\x9E, \xCE\xB1"
       "95 = 0.0\xC2\xB0",
       true,
       40,
       70,
       uniform(3)},
      {"three horizontal planes",
       {plane(0, 0), plane(123.4, 0), plane(318, 0)},
       "Mean plane 000/00, k = \xE2\x88\x9E, \xCE\xB1"
       "95 = 0.0\xC2\xB0",
       true,
       0,
       0,
       uniform(3)},
  };
  EXPECT_NEAR(uniform(1), 2.67, 0.005);
  for (const Degenerate& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Drawn d = draw(dir, c.planes, {"--girdle", "--contours"});
    EXPECT_TRUE(has_line(d, c.mean_line));
    EXPECT_TRUE(has_line(d, "No girdle: S2 = S3 within the data's rounding"));
    EXPECT_TRUE(of_class(d.svg, "girdle").empty());
    EXPECT_TRUE(of_class(d.svg, "cone").empty());
    const json& all = d.stats.at("groups").at(0);
    EXPECT_EQ(all.at("fisher").is_null(), !c.fisher);
    EXPECT_EQ(all.at("girdle_reason"),
              "girdle undefined: S2 and S3 equal within the rounding of the data");
    EXPECT_FALSE(all.contains("girdle_axis"));
    EXPECT_NEAR(all.at("mean_plane").at("strike").get<double>(), c.strike, 1e-9);
    EXPECT_NEAR(all.at("mean_plane").at("dip").get<double>(), c.dip, 1e-9);

    const json& density = d.stats.at("density");
    EXPECT_NEAR(density.at("uniform_sigma").get<double>(), c.uniform, 1e-12);
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", c.uniform);
    std::string shown = figure;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    char level[80];
    std::snprintf(level, sizeof level, "In \xCF\x83; uniform: %s\xCF\x83; max %.1f\xCF\x83",
                  shown.c_str(), density.at("max_sigma").get<double>());
    EXPECT_TRUE(has_line(d, level)) << level;
    // Every band drawn has rings of some extent, and a swatch; none else.
    std::size_t drawn = 0;
    for (const XmlElement& e : d.svg.elements) {
      if (e.name != "path" || e.parent_class != "contours" || !e.attributes.count("data-sigma"))
        continue;
      ++drawn;
      for (const auto& ring : check_path(e.attributes.at("d")).subpaths) {
        double x0 = 1e9, x1 = -1e9;
        for (const auto& p : ring) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        EXPECT_GT(x1 - x0, 0.0);
      }
    }
    EXPECT_EQ(drawn, density.at("levels").size());
    EXPECT_EQ(d.stats.at("density").at("levels"), json::parse("[2, 4, 6]"));
    std::size_t swatches = 0;
    for (const XmlElement& e : d.svg.elements) {
      if (e.name == "rect" && e.attributes.at("class").rfind("swatch band-", 0) == 0) ++swatches;
    }
    EXPECT_EQ(swatches, drawn);
  }
}

// The cone drawn about a mean is its 95% region (mean_cone95, of eight
// poles by the bootstrap), on both nets: its path read back, each point
// taken back to a direction (unproject) lies on the ellipse of its
// semi-axes about the principal axis, in the tangent plane there (the
// arc's length along each direction). A region about an axis 2 degrees
// below the horizontal crosses the primitive: two open pieces, each ending
// on the primitive, on opposite sides of the net; about a steep axis one
// closed ring.
TEST(StatisticsRuns, ConesAreTheRegionsOfTheirMeans) {
  struct Case {
    const char* what;
    Vec3 axis;
    bool crosses;
  };
  const Case cases[] = {{"shallow", line_direction(100.0, 2.0), true},
                        {"steep", line_direction(200.0, 60.0), false}};
  for (const Case& c : cases) {
    std::mt19937_64 rng(17);
    const std::vector<Rec> planes = planes_of(kvx_test::fisher_poles(8, c.axis, 15.0, rng));
    for (const char* net : {"--equal-area", "--equal-angle"}) {
      SCOPED_TRACE(std::string(c.what) + " " + net);
      TempDir dir;
      const Drawn d = draw(dir, planes, {net});
      const json& all = d.stats.at("groups").at(0);
      ASSERT_EQ(all.at("shape"), "cluster");
      const json& region = all.at("mean_cone95");
      ASSERT_EQ(region.at("method"), "bootstrap (Tauxe, Kylstra & Constable 1991)");
      const double semi_major = region.at("semi_major").get<double>();
      const double semi_minor = region.at("semi_minor").get<double>();
      const Vec3 centre = axis_of(all.at("eigenvectors").at(0));
      const Vec3 major = axis_of(region.at("major_axis"));
      const Vec3 mean = axis_of(all.at("mean_pole"));
      const TrendPlunge tp = trend_plunge(centre);
      ASSERT_EQ(semi_minor > tp.plunge, c.crosses) << semi_minor << " " << tp.plunge;
      const auto primitive = of_class(d.svg, "primitive", "circle");
      const auto cone = of_class(d.svg, "cone", "path");
      ASSERT_EQ(primitive.size(), 1u);
      ASSERT_EQ(cone.size(), 1u);
      const double cx = std::stod(primitive[0]->attributes.at("cx"));
      const double cy = std::stod(primitive[0]->attributes.at("cy"));
      const double r = std::stod(primitive[0]->attributes.at("r"));
      const Net kind = std::string(net) == "--equal-area" ? Net::equal_area : Net::equal_angle;
      const PathCheck path = check_path(cone[0]->attributes.at("d"));
      ASSERT_TRUE(path.ok) << path.error;
      ASSERT_EQ(path.subpaths.size(), c.crosses ? 2u : 1u);
      for (std::size_t k = 0; k < path.subpaths.size(); ++k) {
        const auto& piece = path.subpaths[k];
        EXPECT_EQ(path.closed[k], !c.crosses);
        for (const auto& p : piece) {
          Vec3 v = unproject(kind, {(p.x - cx) / r, (cy - p.y) / r});
          if (dot(v, centre) < 0.0) v = -v;
          const double angle = axial_angle(v, centre);
          const Vec3 u =
              normalized({v.e - dot(v, centre) * centre.e, v.n - dot(v, centre) * centre.n,
                          v.d - dot(v, centre) * centre.d});
          const double x = angle * dot(u, major) / semi_major;
          const double y = angle * dot(u, normalized(cross(centre, major))) / semi_minor;
          EXPECT_NEAR(std::hypot(x, y), 1.0, 0.02);
        }
        if (c.crosses) {
          for (const auto& end : {piece.front(), piece.back()}) {
            EXPECT_NEAR(std::hypot(end.x - cx, end.y - cy), r, 0.01);
          }
        }
      }
      if (c.crosses) {
        // The two pieces' ends pair off as opposite points of the primitive.
        const auto& a = path.subpaths[0];
        const auto& b = path.subpaths[1];
        EXPECT_NEAR(a.back().x + b.front().x, 2.0 * cx, 0.02);
        EXPECT_NEAR(a.back().y + b.front().y, 2.0 * cy, 0.02);
      }
      // The mean marker where the mean pole projects.
      const auto marker = of_class(d.svg, "mean-centre", "circle");
      ASSERT_FALSE(marker.empty());
      const Point m = project(kind, mean);
      EXPECT_NEAR(std::stod(marker[0]->attributes.at("cx")), cx + r * m.x, 0.006);
      EXPECT_NEAR(std::stod(marker[0]->attributes.at("cy")), cy - r * m.y, 0.006);
    }
  }
}

// Three sets and a scatter, in two orders of the records: the same sets to
// the last bit.
TEST(StatisticsRuns, SetsDoNotDependOnTheOrderOfTheRecords) {
  std::mt19937_64 rng(3);
  std::vector<Vec3> poles = kvx_test::fisher_poles(500, line_direction(310.0, 10.0), 40.0, rng);
  for (const Vec3& p : kvx_test::fisher_poles(300, line_direction(40.0, 20.0), 30.0, rng))
    poles.push_back(p);
  for (const Vec3& p : kvx_test::fisher_poles(200, line_direction(200.0, 60.0), 25.0, rng))
    poles.push_back(p);
  for (const Vec3& p : kvx_test::uniform_axes(150, rng)) poles.push_back(p);
  const std::vector<Rec> planes = planes_of(poles);
  std::vector<Rec> shuffled = planes;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  TempDir dir;
  for (const char* method : {"mixture", "kmeans"}) {
    SCOPED_TRACE(method);
    json first = draw(dir, planes, {"--sets", "3", "--set-method", method}).stats;
    json second = draw(dir, shuffled, {"--sets", "3", "--set-method", method}).stats;
    ASSERT_EQ(first.at("groups").size(), 5u);
    for (std::size_t k = 2; k < 5; ++k)
      EXPECT_EQ(first.at("groups").at(k), second.at("groups").at(k));
    // A mixture's memberships are in the order read: the same ones, each
    // pole's where it is read.
    if (first.at("sets").contains("memberships")) {
      auto of_poles = [](const json& memberships) {
        std::multiset<std::string> out;
        for (const json& m : memberships) {
          out.insert(m.at("set").dump() + " " + m.at("probability").dump());
        }
        return out;
      };
      EXPECT_EQ(of_poles(first.at("sets").at("memberships")),
                of_poles(second.at("sets").at("memberships")));
      EXPECT_EQ(first.at("sets").at("memberships").size(), planes.size());
      first.at("sets").erase("memberships");
      second.at("sets").erase("memberships");
    }
    EXPECT_EQ(first.at("sets"), second.at("sets"));
  }
}

#else

TEST(StatisticsRuns, NeedNlohmannJson) {
  GTEST_SKIP()
      << "nlohmann-json (Debian nlohmann-json3-dev) not found: the statistics are not read";
}

#endif

}  // namespace statistics_runs
}  // namespace kvx::plot
