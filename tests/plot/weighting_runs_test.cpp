// Terzaghi's weighting, the pooled mean withheld over several sets and the
// density's unit, through the built program: the statistics file read back
// and the legend's lines, against figures worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/axial_samples.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot {

using namespace orient;
namespace weighting_runs {

#ifdef KVX_HAVE_NLOHMANN_JSON

using kvx_test::TempDir;
using nlohmann::json;

struct Outcome {
  int status = -1;
  std::string err;
  json stats;
  std::string svg;
};

// A table of dip directions and dips (one decimal), run with the options;
// the statistics to s.json.
Outcome run(const TempDir& dir, const std::vector<Vec3>& poles, std::vector<std::string> options) {
  std::string table = "dip_direction,dip\n";
  for (const Vec3& p : poles) {
    const StrikeDip sd = axis_plane(p);
    char line[64];
    std::snprintf(line, sizeof line, "%.1f,%.1f\n", std::fmod(sd.strike + 90.0, 360.0), sd.dip);
    table += line;
  }
  kvx_test::write_file(dir / "t.csv", table);
  std::vector<std::string> args = {(dir / "t.csv").string(), "-o", (dir / "t.svg").string(),
                                   "--stats", (dir / "s.json").string()};
  args.insert(args.end(), options.begin(), options.end());
  const kvx_test::RunResult r = kvx_test::run_korvanplot_in(dir, std::move(args));
  Outcome out;
  out.status = r.status;
  out.err = r.err;
  if (r.status == 0) {
    out.stats = json::parse(kvx_test::read_file(dir / "s.json"));
    out.svg = kvx_test::read_file(dir / "t.svg");
  }
  return out;
}

// Three planes on a scanline trending north: their poles at 0, 60 and 85
// degrees from it weigh 1, 2 and 1 / sin 15 (capped); every group says so.
TEST(WeightingRuns, TerzaghiWeightsEveryGroup) {
  TempDir dir;
  const std::vector<Vec3> poles = {line_direction(0.0, 0.0), line_direction(60.0, 0.0),
                                   line_direction(85.0, 0.0)};
  const double w3 = 1.0 / std::sin(radians(15.0));
  const double sum = 1.0 + 2.0 + w3;
  const double effective = sum * sum / (1.0 + 4.0 + w3 * w3);
  const Outcome r = run(dir, poles, {"--terzaghi", "0/0"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const json& g : r.stats.at("groups")) {
    EXPECT_TRUE(g.at("weighted").get<bool>()) << g.at("name");
    EXPECT_NEAR(g.at("effective_count").get<double>(), effective, 1e-9) << g.at("name");
  }
  EXPECT_NE(r.svg.find("Weighted for sampling bias"), std::string::npos);
  EXPECT_NE(r.svg.find("Terzaghi (1965): line 000/00"), std::string::npos);
  // A wall: --terzaghi-face 180/90 has the same normal, the line 000/00.
  const Outcome face = run(dir, poles, {"--terzaghi-face", "180/90"});
  ASSERT_EQ(face.status, 0) << face.err;
  EXPECT_NEAR(face.stats.at("groups").at(0).at("effective_count").get<double>(), effective, 1e-6);
  // The minimum angle: 30 degrees caps the weight at 2.
  const Outcome capped = run(dir, poles, {"--terzaghi", "0/0", "--terzaghi-min-angle", "30"});
  ASSERT_EQ(capped.status, 0) << capped.err;
  EXPECT_NEAR(capped.stats.at("groups").at(0).at("effective_count").get<double>(), 25.0 / 9.0,
              1e-6);
  // Without: unweighted, the effective count the count.
  const Outcome plain = run(dir, poles, {});
  EXPECT_FALSE(plain.stats.at("groups").at(0).at("weighted").get<bool>());
  EXPECT_EQ(plain.stats.at("groups").at(0).at("effective_count").get<double>(), 3.0);
}

TEST(WeightingRuns, OptionsRefused) {
  TempDir dir;
  const std::vector<Vec3> poles = {line_direction(0.0, 10.0), line_direction(5.0, 12.0)};
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--terzaghi", "400/10"},
                                              {"--terzaghi", "10"},
                                              {"--terzaghi", "10/10", "--terzaghi-face", "10/10"},
                                              {"--terzaghi-min-angle", "0"},
                                              {"--bootstrap", "50"},
                                              {"--bootstrap", "1000.5"},
                                              {"--density-unit", "percent"}}) {
    EXPECT_EQ(run(dir, poles, bad).status, 2) << bad[0];
  }
}

std::vector<Vec3> four_sets(std::mt19937_64& rng) {
  std::vector<Vec3> poles = kvx_test::fisher_poles(200, line_direction(300.0, 70.0), 30.0, rng);
  for (const TrendPlunge set : {TrendPlunge{30.0, 5.0}, {120.0, 10.0}, {200.0, 30.0}}) {
    for (const Vec3& p :
         kvx_test::fisher_poles(100, line_direction(set.trend, set.plunge), 40.0, rng)) {
      poles.push_back(p);
    }
  }
  return poles;
}

// Bedding and three joint sets in one file (the report: "Mean plane 116/65,
// k = 2.4" and a cone where no data lie): multimodal, no mean, k or cone
// given or drawn, the reason naming the maxima and --sets. With --sets the
// pooled group is multimodal too.
TEST(WeightingRuns, NoPooledMeanOverSeveralSets) {
  std::mt19937_64 rng(12);
  const std::vector<Vec3> poles = four_sets(rng);
  TempDir dir;
  const Outcome r = run(dir, poles, {"--contours"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const json& g : r.stats.at("groups")) {
    EXPECT_EQ(g.at("shape"), "multimodal") << g.at("name");
    EXPECT_TRUE(g.at("mean_pole").is_null());
    EXPECT_TRUE(g.at("fisher").is_null());
    EXPECT_TRUE(g.at("mean_cone95").is_null());
    EXPECT_GE(g.at("modes").size(), 3u);
    const std::string reason = g.at("reason");
    EXPECT_NE(reason.find("density maxima at "), std::string::npos) << reason;
    EXPECT_NE(reason.find("--sets"), std::string::npos) << reason;
  }
  EXPECT_EQ(r.svg.find("class=\"mean\""), std::string::npos);
  EXPECT_EQ(r.svg.find("class=\"cone\""), std::string::npos);
  EXPECT_NE(r.svg.find("No pooled mean: "), std::string::npos);
  // Each maximum of the density at or above the first level, highest first.
  const json& maxima = r.stats.at("density").at("density_maxima");
  ASSERT_GE(maxima.size(), 3u);
  for (std::size_t k = 1; k < maxima.size(); ++k) {
    EXPECT_GE(maxima[k - 1].at("value").get<double>(), maxima[k].at("value").get<double>());
  }
  const Vec3 bedding = line_direction(300.0, 70.0);
  EXPECT_LT(
      kvx_test::axial_angle(line_direction(maxima[0].at("trend"), maxima[0].at("plunge")), bedding),
      5.0);
  const Outcome sets = run(dir, poles, {"--sets", "4"});
  ASSERT_EQ(sets.status, 0) << sets.err;
  EXPECT_EQ(sets.stats.at("groups").at(0).at("shape"), "multimodal");
  EXPECT_EQ(sets.stats.at("groups").at(0).at("reason").get<std::string>().rfind("multimodal", 0),
            0u);

  // One cluster: one maximum, a cluster with its mean.
  const Outcome one = run(dir, kvx_test::fisher_poles(300, bedding, 30.0, rng), {});
  EXPECT_EQ(one.stats.at("groups").at(0).at("shape"), "cluster");
}

// The poles as table rows "dip_direction,dip" and the cells after them.
std::string dip_direction_rows(const std::vector<Vec3>& poles, const std::string& after = "") {
  std::string text;
  for (const Vec3& p : poles) {
    const StrikeDip sd = axis_plane(p);
    char line[64];
    std::snprintf(line, sizeof line, "%.1f,%.1f", std::fmod(sd.strike + 90.0, 360.0), sd.dip);
    text += line + after + "\n";
  }
  return text;
}

// The statistics of a run with the arguments, with two sets found by the
// method ("mixture", "kmeans"), or without sets ("").
json statistics_with_sets(const TempDir& dir, std::vector<std::string> args, const char* method) {
  for (const char* a : {"--no-picture", "--stats", "-"}) args.emplace_back(a);
  if (*method != '\0') {
    for (const char* a : {"--sets", "2", "--set-method", method}) args.emplace_back(a);
  }
  const kvx_test::RunResult r = kvx_test::run_korvanplot_in(dir, std::move(args));
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? json::parse(r.out) : json::object({{"groups", json::array()}});
}

// Of several files, a file whose planes fall in two of the sets (or near
// two of the density's separate maxima) has no pooled mean either, while a
// file of one set keeps its mean: the two walls of a quarry, one cutting
// two joint sets, the other one.
TEST(WeightingRuns, AFileOverTwoSetsHasNoPooledMean) {
  std::mt19937_64 rng(31);
  const Vec3 j1 = line_direction(40.0, 10.0);
  const Vec3 j2 = line_direction(140.0, 30.0);
  std::vector<Vec3> two = kvx_test::fisher_poles(60, j1, 60.0, rng);
  for (const Vec3& p : kvx_test::fisher_poles(40, j2, 60.0, rng)) two.push_back(p);
  const std::vector<Vec3> one = kvx_test::fisher_poles(80, j1, 60.0, rng);
  TempDir dir;
  kvx_test::write_file(dir / "a.csv", "dip_direction,dip\n" + dip_direction_rows(two));
  kvx_test::write_file(dir / "b.csv", "dip_direction,dip\n" + dip_direction_rows(one));
  // By the sets of each method, and without sets by the density's two
  // separate maxima.
  for (const char* method : {"mixture", "kmeans", ""}) {
    const json stats =
        statistics_with_sets(dir, {(dir / "a.csv").string(), (dir / "b.csv").string()}, method);
    const json& groups = stats.at("groups");
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups.at(0).at("shape"), "multimodal") << method;
    EXPECT_EQ(groups.at(1).at("shape"), "multimodal") << method;
    EXPECT_TRUE(groups.at(1).at("mean_pole").is_null()) << method;
    EXPECT_EQ(groups.at(2).at("shape"), "cluster") << method;
    const json& mean = groups.at(2).at("mean_pole");
    EXPECT_LT(kvx_test::axial_angle(line_direction(mean.at("trend"), mean.at("plunge")), j1), 3.0)
        << method;
  }
}

// A record group (--group-by) is held to the same rule as a file: the rows
// of one field set that fall in two sets have no pooled mean, those of one
// set keep theirs.
TEST(WeightingRuns, ARecordGroupOverTwoSetsHasNoPooledMean) {
  std::mt19937_64 rng(32);
  const Vec3 j1 = line_direction(40.0, 71.0);
  const Vec3 j2 = line_direction(220.0, 30.0);
  std::string text = "dip_direction,dip,set\n";
  text += dip_direction_rows(kvx_test::fisher_poles(50, j1, 60.0, rng), ",joint");
  text += dip_direction_rows(kvx_test::fisher_poles(50, j2, 60.0, rng), ",joint");
  text += dip_direction_rows(kvx_test::fisher_poles(60, j1, 60.0, rng), ",bedding");
  TempDir dir;
  kvx_test::write_file(dir / "a.csv", text);
  for (const char* method : {"mixture", "kmeans", ""}) {
    const json stats =
        statistics_with_sets(dir, {(dir / "a.csv").string(), "--group-by", "set"}, method);
    const json* joint = nullptr;
    const json* bedding = nullptr;
    for (const json& g : stats.at("groups")) {
      if (g.at("name") == "joint") joint = &g;
      if (g.at("name") == "bedding") bedding = &g;
    }
    ASSERT_NE(joint, nullptr) << method;
    ASSERT_NE(bedding, nullptr) << method;
    EXPECT_EQ(joint->at("shape"), "multimodal") << method;
    EXPECT_TRUE(joint->at("mean_pole").is_null()) << method;
    EXPECT_EQ(bedding->at("shape"), "cluster") << method;
    const json& mean = bedding->at("mean_pole");
    EXPECT_LT(kvx_test::axial_angle(line_direction(mean.at("trend"), mean.at("plunge")), j1), 3.0)
        << method;
  }
}

// A window's k is biased high by its cut: each window's group says so.
TEST(WeightingRuns, WindowsNoteTheirBias) {
  std::mt19937_64 rng(20);
  TempDir dir;
  const Outcome r = run(dir, kvx_test::fisher_poles(200, line_direction(100.0, 40.0), 20.0, rng),
                        {"--set", "J1=100/40/10"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json& set = r.stats.at("groups").back();
  EXPECT_EQ(set.at("kind"), "set");
  EXPECT_EQ(set.at("k_note"), "the window's cut at 10\xC2\xB0 removes the tails: k is biased high");
  EXPECT_GT(set.at("fisher").at("k").get<double>(), 40.0);  // of a population of k = 20
  EXPECT_FALSE(r.stats.at("groups").at(0).contains("k_note"));
  EXPECT_NE(r.svg.find("k biased high"), std::string::npos);
}

// --density-unit mud: the density in multiples of the uniform density, a
// third of the Kamb counts in sigma (n uniform poles count 3 sigma).
TEST(WeightingRuns, DensityInMultiplesOfUniform) {
  std::mt19937_64 rng(3);
  const std::vector<Vec3> poles =
      kvx_test::fisher_poles(500, line_direction(40.0, 50.0), 20.0, rng);
  TempDir dir;
  for (const char* method : {"exp-kamb", "kamb"}) {
    const Outcome sigma = run(dir, poles, {"--contour-method", method});
    const Outcome mud = run(dir, poles, {"--contour-method", method, "--density-unit", "mud"});
    ASSERT_EQ(mud.status, 0) << mud.err;
    const json& d = mud.stats.at("density");
    EXPECT_EQ(d.at("unit"), "mud");
    EXPECT_EQ(sigma.stats.at("density").at("unit"), "sigma");
    EXPECT_NEAR(d.at("max_sigma").get<double>(),
                sigma.stats.at("density").at("max_sigma").get<double>() / 3.0, 1e-9);
    EXPECT_NEAR(d.at("uniform_sigma").get<double>(), 1.0, 1e-9) << method;
  }
}

#endif

}  // namespace weighting_runs
}  // namespace kvx::plot
