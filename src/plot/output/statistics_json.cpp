#include "plot/output/statistics_json.h"

#include "plot/output/json_writer.h"
#include "plot/output/kinematics_json.h"
#include "plot/text/wording.h"

namespace kvx::plot {

namespace {

void axis(JsonWriter& json, const orient::Vec3& v) {
  const orient::TrendPlunge tp = orient::axis_trend_plunge(v);
  json.begin_object().key("trend").value(tp.trend).key("plunge").value(tp.plunge).end_object();
}

void group(JsonWriter& json, const orient::Group& g) {
  const orient::AxialStatistics& s = g.statistics;
  json.begin_object();
  json.key("name").value(g.name).key("kind").value(kind_name(g.kind));
  json.key("count").value(s.count).key("skipped").value(s.skipped);
  json.key("weighted").value(s.weighted).key("exact").value(s.exact);
  if (s.weighted) json.key("effective_count").value(s.effective_count);
  const bool lines = g.kind == orient::GroupKind::lines;
  if (s.count == 0) {
    if (lines) {
      json.key("mean_line").null();
    } else {
      json.key("mean_pole").null().key("mean_plane").null();
    }
    json.key("fisher").null();
    json.key("reason").value(s.fisher_reason);
    for (const char* name : {"eigenvalues", "eigenvectors", "woodcock", "bingham", "shape"}) {
      json.key(name).null();
    }
    json.key("girdle_reason").value(s.girdle_reason);
    json.end_object();
    return;
  }
  if (lines) {
    json.key("mean_line");
    axis(json, s.mean_pole);
  } else {
    json.key("mean_pole");
    axis(json, s.mean_pole);
    const orient::StrikeDip plane = orient::axis_plane(s.mean_pole);
    json.key("mean_plane").begin_object();
    json.key("strike").value(plane.strike).key("dip").value(plane.dip).end_object();
  }
  json.key("fisher");
  if (s.fisher) {
    json.begin_object().key("k").value(s.k).key("alpha95").value(s.alpha95).end_object();
  } else {
    json.null();
  }
  if (!s.fisher_reason.empty()) json.key("reason").value(s.fisher_reason);
  json.key("eigenvalues").begin_array();
  for (double v : s.eigenvalues) json.value(v);
  json.end_array();
  json.key("eigenvectors").begin_array();
  for (const orient::Vec3& v : s.eigenvectors) axis(json, v);
  json.end_array();
  json.key("woodcock").begin_object();
  json.key("K").value(s.woodcock.K).key("C").value(s.woodcock.C).end_object();
  json.key("bingham").value(s.bingham);
  json.key("shape").value(shape_name(s.shape));
  if (s.girdle_defined) {
    json.key("girdle_axis");
    axis(json, s.girdle_axis);
  } else {
    json.key("girdle_reason").value(s.girdle_reason);
  }
  json.end_object();
}

}  // namespace

std::string statistics_json(const std::vector<orient::Group>& groups, const orient::PoleSets* sets,
                            const DensityReport* density,
                            const orient::KinematicsReport* kinematics) {
  JsonWriter json;
  json.begin_object().key("groups").begin_array();
  for (const orient::Group& g : groups) group(json, g);
  if (sets) {
    for (const orient::Group& g : orient::set_groups(*sets)) group(json, g);
  }
  json.end_array();

  json.key("sets");
  if (sets) {
    json.begin_object();
    json.key("method").value(sets->method == orient::PoleSets::Method::kmeans ? "k-means"
                                                                              : "windows");
    json.key("requested").value(static_cast<std::int64_t>(sets->requested));
    json.key("found").value(static_cast<std::int64_t>(sets->size()));
    json.key("unassigned").value(sets->unassigned);
    json.key("exact").value(sets->exact);
    json.key("cell_degrees");
    if (sets->exact) {
      json.null();
    } else {
      json.value(sets->cell_degrees);
    }
    json.key("iterations").value(static_cast<std::int64_t>(sets->iterations));
    json.end_object();
  } else {
    json.null();
  }

  json.key("density");
  if (density) {
    json.begin_object().key("method").value(density->method);
    json.key("max_sigma").value(density->max_sigma);
    json.key("levels").begin_array();
    for (double level : density->levels) json.value(level);
    json.end_array();
    json.key("uniform_sigma").value(density->uniform_sigma).end_object();
  } else {
    json.null();
  }
  if (kinematics != nullptr) write_kinematics(json.key("kinematics"), *kinematics, sets);
  json.end_object();
  return json.text() + "\n";
}

}  // namespace kvx::plot
