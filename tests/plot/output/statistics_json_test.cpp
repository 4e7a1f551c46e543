/*
 * Checks the JSON output at two levels. JsonWriter is first compared byte for byte with an
 * expected string, covering commas, escapes and numbers. Then a small run is built, written by
 * statistics_json, parsed by nlohmann-json and compared with the figures held in memory, where
 * expect_group leans on expect_axis and expect_number for the nested parts. Without that library
 * only the first check runs and the second reports itself skipped.
 */
#include "plot/output/statistics_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orient/axial_samples.h"
#include "orient/density.h"
#include "plot/output/json_writer.h"
#include "plot/text/wording.h"

#ifdef KVX_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace kvx::plot {

using namespace orient;
namespace {

TEST(JsonWriter, CommasEscapesAndNumbers) {
  JsonWriter json;
  json.begin_object().key("a").begin_array().value(1.0).value(-0.5).value(std::int64_t{3});
  // Empty containers inside an array are elements like others: a comma must follow each closing
  // bracket, and none may appear within them.
  json.begin_object().end_object().begin_array().end_array().null().value(true).end_array();
  json.key("inf").value(std::numeric_limits<double>::infinity());
  json.key("nan").value(std::nan(""));
  json.key("tiny").value(1e-300).key("tenth").value(0.1);
  json.key("text").value(
      "q\"b\\n\nt\tc\x01\x7f"
      "\xC3\xA9"
      "\xFF"
      "\xE2\x82"
      "z");
  json.end_object();
  EXPECT_EQ(json.text(),
            "{\"a\":[1,-0.5,3,{},[],null,true],\"inf\":null,\"nan\":null,\"tiny\":1e-300,"
            "\"tenth\":0.1,\"text\":"
            "\"q\\\"b\\\\n\\nt\\tc\\u0001\\u007f\xC3\xA9\\ufffd\\ufffd\\ufffdz\"}");
}

#ifdef KVX_HAVE_NLOHMANN_JSON

using nlohmann::json;

// Null for a figure that is not finite (JSON has no infinity).
void expect_number(const json& j, double expected) {
  if (std::isfinite(expected)) {
    // A fatal assertion leaves only this helper, before get would throw on a value that is not a
    // number.
    ASSERT_TRUE(j.is_number()) << j.dump();
    EXPECT_EQ(j.get<double>(), expected);  // shortest form: the same double back
  } else {
    EXPECT_TRUE(j.is_null()) << j.dump();
  }
}

void expect_axis(const json& j, const Vec3& axis) {
  const TrendPlunge tp = axis_trend_plunge(axis);
  expect_number(j.at("trend"), tp.trend);
  expect_number(j.at("plunge"), tp.plunge);
}

void expect_group(const json& j, const Group& g) {
  const AxialStatistics& s = g.statistics;
  SCOPED_TRACE(g.name);
  EXPECT_EQ(j.at("name").get<std::string>(), g.name);
  EXPECT_EQ(j.at("kind").get<std::string>(), kind_name(g.kind));
  EXPECT_EQ(j.at("count").get<std::int64_t>(), s.count);
  EXPECT_EQ(j.at("skipped").get<std::int64_t>(), s.skipped);
  EXPECT_EQ(j.at("weighted").get<bool>(), false);
  EXPECT_EQ(j.at("exact").get<bool>(), s.exact);
  // An empty group has no axes to compare, so the check stops here, once the nulls and the reason
  // are confirmed.
  if (s.count == 0) {
    EXPECT_TRUE(j.at("mean_pole").is_null());
    EXPECT_TRUE(j.at("eigenvalues").is_null());
    EXPECT_EQ(j.at("reason").get<std::string>(), "no poles");
    return;
  }
  expect_axis(j.at("mean_pole"), s.mean_pole);
  const StrikeDip plane = axis_plane(s.mean_pole);
  expect_number(j.at("mean_plane").at("strike"), plane.strike);
  expect_number(j.at("mean_plane").at("dip"), plane.dip);
  if (s.fisher) {
    expect_number(j.at("fisher").at("k"), s.k);
    expect_number(j.at("fisher").at("alpha95"), s.alpha95);
  } else {
    EXPECT_TRUE(j.at("fisher").is_null());
  }
  // A reason is due in two cases: no Fisher figures at all, or figures whose k is infinite and so
  // written as null. Otherwise the key must be absent, not null.
  if (!s.fisher || std::isinf(s.k)) {
    EXPECT_EQ(j.at("reason").get<std::string>(), fisher_reason_text(s));
  } else {
    EXPECT_FALSE(j.contains("reason"));
  }
  for (std::size_t i = 0; i < 3; ++i) {
    expect_number(j.at("eigenvalues").at(i), s.eigenvalues[i]);
    expect_axis(j.at("eigenvectors").at(i), s.eigenvectors[i]);
  }
  expect_number(j.at("woodcock").at("K"), s.woodcock.K);
  expect_number(j.at("woodcock").at("C"), s.woodcock.C);
  expect_number(j.at("bingham"), s.bingham);
  EXPECT_EQ(j.at("shape").get<std::string>(), shape_name(s.shape));
  if (s.girdle_defined) {
    expect_axis(j.at("girdle_axis"), s.girdle_axis);
    EXPECT_FALSE(j.contains("girdle_reason"));
  } else {
    // Unlike mean_pole, an undefined girdle axis is left out altogether, and girdle_reason takes
    // its place.
    EXPECT_FALSE(j.contains("girdle_axis"));
    EXPECT_EQ(j.at("girdle_reason").get<std::string>(), girdle_reason_text(s));
  }
  expect_number(j.at("effective_count"), s.effective_count);
  for (const auto& [key, c] :
       {std::pair{"mean_cone95", &s.mean_cone}, std::pair{"girdle_axis_cone95", &s.girdle_cone}}) {
    SCOPED_TRACE(key);
    // An undefined cone is a null, which has no members to look up, hence the continue.
    if (!c->defined()) {
      EXPECT_TRUE(j.at(key).is_null());
      continue;
    }
    expect_number(j.at(key).at("semi_major"), c->semi_major);
    expect_number(j.at(key).at("semi_minor"), c->semi_minor);
    expect_axis(j.at(key).at("major_axis"), c->major_axis);
    EXPECT_EQ(j.at(key).at("method").get<std::string>(), cone_method_name(c->method));
  }
}

// A run of three files (one of identical planes, one empty, one named with
// characters to escape), clustered into two sets, with its density: every
// field read back by an independent parser equals the figure computed.
TEST(StatisticsJson, ReadBackFieldByField) {
  std::mt19937_64 rng(5);
  // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
  // and the d would be read as part of it.
  RunStatistics run({"north \"wall\".txt", "empty.txt",
                     "s\xC3\xBC"
                     "d\n.txt"});
  PoleDensity density;
  // Each pole goes to both the run and the density, so the density holds 60 + 3 = 63 poles, the
  // count given to uniform_kamb_sigmas below.
  for (const Vec3& p : kvx_test::fisher_poles(60, pole_of_plane(20.0, 70.0), 30.0, rng)) {
    run.add(0, p);
    density.add(p);
  }
  // File 1 gets skipped records but no pole, which exercises the empty branch of expect_group.
  run.skip(1, 4);
  for (int i = 0; i < 3; ++i) {
    run.add(2, pole_of_plane(200.0, 40.0));
    density.add(pole_of_plane(200.0, 40.0));
  }
  const std::vector<Group> groups = run.groups();
  const PoleSets sets = cluster_sets(density.sample(), 2);
  DensityReport report;
  report.max_sigma = 12.5;
  report.levels = {2.0, 4.0, 6.0};
  report.uniform_sigma = uniform_kamb_sigmas(63.0);

  const std::string text = statistics_json(groups, &sets, &report);
  ASSERT_EQ(text.back(), '\n');
  const json j = json::parse(text);
  const json& g = j.at("groups");
  // Four groups come from the run and two from the sets, which follow them in the array. The third
  // file stands at index 3, not 2.
  ASSERT_EQ(g.size(), 6u);
  for (std::size_t i = 0; i < groups.size(); ++i) expect_group(g.at(i), groups[i]);
  for (std::size_t i = 0; i < sets.size(); ++i) {
    expect_group(g.at(groups.size() + i), {sets.names[i], GroupKind::set, sets.statistics[i]});
  }
  // The file of identical planes: infinite k as null, with its reason.
  EXPECT_TRUE(g.at(3).at("fisher").at("k").is_null());
  EXPECT_EQ(g.at(3).at("fisher").at("alpha95").get<double>(), 0.0);
  EXPECT_EQ(g.at(3).at("reason").get<std::string>(), "identical poles: k is infinite");

  const json& s = j.at("sets");
  EXPECT_EQ(s.at("method").get<std::string>(), "k-means");
  EXPECT_EQ(s.at("requested").get<int>(), 2);
  EXPECT_EQ(s.at("found").get<int>(), 2);
  EXPECT_EQ(s.at("unassigned").get<int>(), 0);
  EXPECT_TRUE(s.at("exact").get<bool>());
  EXPECT_TRUE(s.at("cell_degrees").is_null());

  const json& d = j.at("density");
  EXPECT_EQ(d.at("method").get<std::string>(), "exponential Kamb (Vollmer 1995)");
  EXPECT_EQ(d.at("max_sigma").get<double>(), 12.5);
  EXPECT_EQ(d.at("levels").get<std::vector<double>>(), report.levels);
  EXPECT_EQ(d.at("uniform_sigma").get<double>(), report.uniform_sigma);

  // Null pointers for sets and density keep both keys, with null values, and leave only the run's
  // four groups.
  const json bare = json::parse(statistics_json(groups, nullptr, nullptr));
  EXPECT_EQ(bare.at("groups").size(), 4u);
  EXPECT_TRUE(bare.at("sets").is_null());
  EXPECT_TRUE(bare.at("density").is_null());
}

#else

// Bears the same name as the full test, so a build without the library lists it as skipped instead
// of lacking it.
TEST(StatisticsJson, ReadBackFieldByField) {
  GTEST_SKIP() << "nlohmann-json (Debian nlohmann-json3-dev) not found: the JSON is not read back";
}

#endif

}  // namespace
}  // namespace kvx::plot
