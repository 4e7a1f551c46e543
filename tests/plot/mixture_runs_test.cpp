// The sets of a Watson mixture as korvanplot draws and writes them, through
// the built program: the statistics file read back by an independent JSON
// parser, the memberships table, the poles grouped by set in the picture
// and the legend's words, each against the others and the sets' truth.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/axial_samples.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot {

using namespace orient;
namespace mixture_runs {

using kvx_test::axial_angle;
using kvx_test::planes_of;
using kvx_test::Rec;
using kvx_test::TempDir;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;

#ifdef KVX_HAVE_NLOHMANN_JSON

using nlohmann::json;

struct SetsRun {
  int status = 0;
  std::string err;
  json stats;
  XmlCheck svg;
  std::vector<std::string> legend;             // the legend's lines
  std::vector<std::vector<std::string>> rows;  // of the memberships table, its header first
};

// korvanplot on the planes: the picture to r.svg (none with --no-picture),
// the statistics to r.json and the memberships to r.csv.
SetsRun run_sets(const TempDir& dir, const std::vector<Rec>& planes,
                 const std::vector<std::string>& options) {
  kvx_test::write_file(dir / "r.txt", kvx_test::results_text("t", planes));
  std::vector<std::string> args = {(dir / "r.txt").string(), "--stats", (dir / "r.json").string(),
                                   "--memberships", (dir / "r.csv").string()};
  const bool picture = std::find(options.begin(), options.end(), "--no-picture") == options.end();
  if (picture) args.insert(args.end(), {"-o", (dir / "r.svg").string()});
  args.insert(args.end(), options.begin(), options.end());
  const kvx_test::RunResult run = kvx_test::run_korvanplot_in(dir, std::move(args));
  SetsRun out;
  out.status = run.status;
  out.err = run.err;
  if (run.status != 0) return out;
  out.stats = json::parse(kvx_test::read_file(dir / "r.json"));
  std::istringstream table(kvx_test::read_file(dir / "r.csv"));
  for (std::string line; std::getline(table, line);) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    out.rows.push_back(fields);
  }
  if (!picture) return out;
  out.svg = kvx_test::read_picture(dir / "r.svg");
  out.legend = kvx_test::legend_lines(out.svg);
  return out;
}

bool in_legend(const SetsRun& r, const std::string& text) {
  return std::find(r.legend.begin(), r.legend.end(), text) != r.legend.end();
}

Vec3 json_axis(const json& j) {
  return line_direction(j.at("trend").get<double>(), j.at("plunge").get<double>());
}

// Two sets, a steep one across the primitive and a gentle one, and 40
// scattered poles, with the truth of each record (0, 1, -1 scattered).
struct SetsAndScatter {
  Vec3 steep = pole_of_plane(40.0, 84.0);
  Vec3 gentle = pole_of_plane(300.0, 30.0);
  std::vector<Rec> planes;
  std::vector<int> truth;
  SetsAndScatter() {
    std::mt19937_64 rng(43);
    std::vector<std::pair<Vec3, int>> poles;
    for (const Vec3& p : kvx_test::fisher_poles(400, steep, 60.0, rng)) poles.push_back({p, 0});
    for (const Vec3& p : kvx_test::fisher_poles(300, gentle, 40.0, rng)) poles.push_back({p, 1});
    for (const Vec3& p : kvx_test::uniform_axes(40, rng)) poles.push_back({p, -1});
    std::shuffle(poles.begin(), poles.end(), rng);
    std::vector<Vec3> axes;
    for (const auto& [p, set] : poles) {
      axes.push_back(p);
      truth.push_back(set);
    }
    planes = planes_of(axes);
  }
};

// --sets 2: the statistics file, the memberships table, the picture's
// groups of poles and the legend tell the same sets, and they are the
// construction's.
TEST(MixtureRuns, TwoSetsAndAScatter) {
  const SetsAndScatter data;
  TempDir dir;
  const SetsRun r = run_sets(dir, data.planes, {"--sets", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& sets = r.stats.at("sets");
  EXPECT_EQ(sets.at("method"), "mixture");
  EXPECT_EQ(sets.at("requested"), 2);
  EXPECT_EQ(sets.at("found"), 2);
  EXPECT_EQ(sets.at("chosen_by_bic"), false);
  EXPECT_EQ(sets.at("probability_threshold"), 0.5);
  EXPECT_EQ(sets.at("effective_count"), 740.0);
  const json& components = sets.at("components");
  ASSERT_EQ(components.size(), 2u);
  double weights = sets.at("scatter_weight").get<double>();
  for (const json& c : components) weights += c.at("weight").get<double>();
  EXPECT_NEAR(weights, 1.0, 1e-12);
  EXPECT_EQ(components.at(0).at("set"), "1");  // the larger first: the steep one
  EXPECT_LT(axial_angle(json_axis(components.at(0).at("axis")), data.steep), 1.0);
  EXPECT_LT(axial_angle(json_axis(components.at(1).at("axis")), data.gentle), 1.0);
  // A Fisher set of precision k is close to a Watson one of kappa k / 2.
  EXPECT_NEAR(components.at(0).at("kappa").get<double>(), 30.0, 5.0);
  EXPECT_NEAR(components.at(1).at("kappa").get<double>(), 20.0, 4.0);
  ASSERT_EQ(sets.at("tried").size(), 1u);
  EXPECT_EQ(sets.at("tried").at(0).at("bic"), sets.at("bic"));

  // Each plane's membership, in the order read: the JSON's and the table's.
  const json& memberships = sets.at("memberships");
  ASSERT_EQ(memberships.size(), data.planes.size());
  ASSERT_EQ(r.rows.size(), data.planes.size() + 1);
  EXPECT_EQ(r.rows[0], (std::vector<std::string>{"file", "record", "strike", "dip", "set",
                                                 "probability", "scatter"}));
  std::map<std::string, std::set<std::string>> by_set;  // records by set ("" none)
  std::size_t right = 0;
  for (std::size_t i = 0; i < memberships.size(); ++i) {
    const json& m = memberships.at(i);
    const std::vector<std::string>& row = r.rows[i + 1];
    const std::string record = std::to_string(i + 1);
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(m.at("record"), i + 1);
    EXPECT_EQ(row[1], record);
    const std::string set = m.at("set").is_null() ? "" : m.at("set").get<std::string>();
    EXPECT_EQ(row[4], set);
    const double p = m.at("probability").get<double>();
    EXPECT_EQ(set.empty(), p < 0.5);
    EXPECT_NEAR(std::stod(row[5]), p, 5e-5);
    EXPECT_NEAR(std::stod(row[6]), m.at("scatter").get<double>(), 5e-5);
    by_set[set].insert(record);
    const int truth = data.truth[i];
    if (truth >= 0) right += set == std::to_string(truth + 1);
  }
  EXPECT_GE(right, 695u);  // of the 700 poles of the two sets
  const json& groups = r.stats.at("groups");
  EXPECT_EQ(groups.at(2).at("count").get<std::size_t>(), by_set["1"].size());
  EXPECT_EQ(groups.at(3).at("count").get<std::size_t>(), by_set["2"].size());
  EXPECT_EQ(sets.at("unassigned").get<std::size_t>(), by_set[""].size());
  EXPECT_GE(by_set[""].size(), 20u);  // most of the scatter

  // The picture groups the poles so, the unassigned ones in a group of their own.
  std::map<std::string, std::set<std::string>> drawn;
  for (const XmlElement& e : r.svg.elements) {
    if (e.attributes.count("data-record") && e.attributes.count("class") &&
        e.attributes.at("class") == "pole") {
      drawn[e.parent_class].insert(e.attributes.at("data-record"));
    }
  }
  EXPECT_EQ(drawn["set-1"], by_set["1"]);
  EXPECT_EQ(drawn["set-2"], by_set["2"]);
  EXPECT_EQ(drawn["unassigned"], by_set[""]);
  EXPECT_TRUE(in_legend(r, "Sets (Watson mixture)"));
  EXPECT_TRUE(
      in_legend(r, "Unassigned: " + std::to_string(by_set[""].size()) + " planes (p < 0.5)"));
}

// --sets auto: three sets and a scatter give three sets, the number of least
// BIC, and the legend and the statistics file say so; a higher threshold
// leaves more poles unassigned.
TEST(MixtureRuns, NumberChosenByBic) {
  std::mt19937_64 rng(9);
  std::vector<Vec3> poles = kvx_test::watson_poles(300, pole_of_plane(10.0, 70.0), 25.0, rng);
  for (const Vec3& p : kvx_test::watson_poles(200, pole_of_plane(120.0, 50.0), 25.0, rng))
    poles.push_back(p);
  for (const Vec3& p : kvx_test::watson_poles(100, pole_of_plane(250.0, 20.0), 25.0, rng))
    poles.push_back(p);
  for (const Vec3& p : kvx_test::uniform_axes(60, rng)) poles.push_back(p);
  const std::vector<Rec> planes = planes_of(poles);
  TempDir dir;
  const SetsRun r = run_sets(dir, planes, {"--sets", "auto"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& sets = r.stats.at("sets");
  EXPECT_TRUE(sets.at("requested").is_null());
  EXPECT_EQ(sets.at("chosen_by_bic"), true);
  EXPECT_EQ(sets.at("found"), 3);
  const json& tried = sets.at("tried");
  ASSERT_GE(tried.size(), 4u);
  std::size_t least = 0;
  for (std::size_t k = 0; k < tried.size(); ++k) {
    EXPECT_EQ(tried.at(k).at("sets"), k + 1);
    if (tried.at(k).at("bic").get<double>() < tried.at(least).at("bic").get<double>()) least = k;
  }
  EXPECT_EQ(least, 2u);
  EXPECT_LE(sets.at("bic").get<double>(), tried.at(2).at("bic").get<double>());
  EXPECT_TRUE(in_legend(r, "3 sets: least BIC of 1 to " + std::to_string(tried.size())));

  const SetsRun strict = run_sets(dir, planes, {"--sets", "auto", "--set-probability", "0.9"});
  ASSERT_EQ(strict.status, 0) << strict.err;
  EXPECT_EQ(strict.stats.at("sets").at("probability_threshold"), 0.9);
  EXPECT_GT(strict.stats.at("sets").at("unassigned"), sets.at("unassigned"));
  EXPECT_TRUE(in_legend(
      strict, "Unassigned: " + std::to_string(strict.stats.at("sets").at("unassigned").get<int>()) +
                  " planes (p < 0.9)"));
}

// The memberships table of k-means and of windows: each plane's set by
// name, no probabilities; a plane in no window has no set.
TEST(MixtureRuns, MembershipsOfKMeansAndWindows) {
  const SetsAndScatter data;
  TempDir dir;
  const SetsRun kmeans = run_sets(dir, data.planes, {"--sets", "2", "--set-method", "kmeans"});
  ASSERT_EQ(kmeans.status, 0) << kmeans.err;
  EXPECT_EQ(kmeans.stats.at("sets").at("method"), "k-means");
  EXPECT_FALSE(kmeans.stats.at("sets").contains("memberships"));
  ASSERT_EQ(kmeans.rows.size(), data.planes.size() + 1);
  std::map<std::string, std::size_t> counts;
  for (std::size_t i = 1; i < kmeans.rows.size(); ++i) {
    const std::vector<std::string>& row = kmeans.rows[i];
    EXPECT_EQ(row[5], "");
    EXPECT_EQ(row[6], "");
    ++counts[row[4]];
  }
  EXPECT_EQ(counts["1"], kmeans.stats.at("groups").at(2).at("count").get<std::size_t>());
  EXPECT_EQ(counts["2"], kmeans.stats.at("groups").at(3).at("count").get<std::size_t>());
  EXPECT_EQ(counts.count(""), 0u);

  const SetsRun windows = run_sets(dir, data.planes, {"--set", "N=0/0/20"});
  ASSERT_EQ(windows.status, 0) << windows.err;
  std::size_t unassigned = 0;
  for (std::size_t i = 1; i < windows.rows.size(); ++i) unassigned += windows.rows[i][4].empty();
  EXPECT_EQ(unassigned, windows.stats.at("sets").at("unassigned").get<std::size_t>());
  EXPECT_GT(unassigned, 0u);
}

// The statistics file lists the memberships of up to 5,000 planes, with a
// picture or without; beyond, only the table has them, every plane's.
TEST(MixtureRuns, MembershipsOfManyPlanes) {
  std::mt19937_64 rng(5);
  std::vector<Vec3> poles = kvx_test::fisher_poles(3000, line_direction(10.0, 20.0), 30.0, rng);
  for (const Vec3& p : kvx_test::fisher_poles(2000, line_direction(120.0, 50.0), 30.0, rng))
    poles.push_back(p);
  TempDir dir;
  const SetsRun listed = run_sets(dir, planes_of(poles), {"--sets", "2", "--no-picture"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.stats.at("sets").at("memberships").size(), 5000u);
  EXPECT_EQ(listed.rows.size(), 5001u);
  poles.push_back(line_direction(200.0, 30.0));
  const SetsRun beyond = run_sets(dir, planes_of(poles), {"--sets", "2"});
  ASSERT_EQ(beyond.status, 0) << beyond.err;
  EXPECT_TRUE(beyond.stats.at("sets").at("memberships").is_null());
  ASSERT_EQ(beyond.rows.size(), 5002u);
  EXPECT_EQ(beyond.rows.back()[1], "5001");
}

#else

TEST(MixtureRuns, NeedNlohmannJson) {
  GTEST_SKIP()
      << "nlohmann-json (Debian nlohmann-json3-dev) not found: the statistics are not read";
}

#endif

}  // namespace mixture_runs
}  // namespace kvx::plot
