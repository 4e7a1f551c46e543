/*
 * Turns a run's results into one JSON text, passing a single JsonWriter from function to function,
 * so the order of the calls is the order of the keys. The helpers axis, cone, shape_test and group
 * each write one complete value, and the caller must have written its key, or opened its array,
 * first. mixture_fields instead adds keys to an object that the caller has opened and will close.
 * A figure that is not defined is in some places an explicit null and in others a key left out,
 * and scripts can depend on which.
 */
#include "plot/output/statistics_json.h"

#include "plot/output/json_writer.h"
#include "plot/output/kinematics_json.h"
#include "plot/text/wording.h"

namespace kvx::plot {

namespace {

// An axis: its trend and plunge, and with_text the legend's "TTT/PP".
void axis(JsonWriter& json, const orient::Vec3& v, bool with_text = false) {
  const orient::TrendPlunge tp = orient::axis_trend_plunge(v);
  json.begin_object().key("trend").value(tp.trend).key("plunge").value(tp.plunge);
  if (with_text) json.key("text").value(trend_plunge_text(v));
  json.end_object();
}

// A 95% region: {"semi_major", "semi_minor", "major_axis", "method"} (and
// "resamples" for the bootstrap), or null.
void cone(JsonWriter& json, const orient::Cone95& c) {
  // The caller has already written the key, so a value must follow even when there is no region:
  // returning without the null would break the JSON.
  if (!c.defined()) {
    json.null();
    return;
  }
  json.begin_object();
  json.key("semi_major").value(c.semi_major).key("semi_minor").value(c.semi_minor);
  json.key("major_axis");
  axis(json, c.major_axis);
  json.key("method").value(cone_method_name(c.method));
  if (c.method == orient::ConeMethod::bootstrap) {
    json.key("resamples").value(static_cast<std::int64_t>(c.resamples));
  }
  json.end_object();
}

void shape_test(JsonWriter& json, const orient::AxialStatistics& s) {
  // A multimodal group still gets its test written, unless the call was too_few.
  if (s.shape == orient::Shape::uniform || s.shape_test.call == orient::ShapeCall::too_few) {
    json.null();
    return;
  }
  const orient::ShapeTest& t = s.shape_test;
  json.begin_object().key("P_minus_G").value(t.statistic);
  json.key("standard_error").value(t.standard_error).key("t").value(t.critical);
  json.key("call").value(shape_call_name(t.call)).end_object();
}

void group(JsonWriter& json, const orient::Group& g, Notation notation) {
  const orient::AxialStatistics& s = g.statistics;
  json.begin_object();
  json.key("name").value(g.name).key("kind").value(kind_name(g.kind));
  json.key("count").value(s.count).key("skipped").value(s.skipped);
  json.key("weighted").value(s.weighted).key("exact").value(s.exact);
  json.key("effective_count").value(s.effective_count);
  // A negative tau means the group has none. Zero is a real result and is written, hence >= and
  // not >.
  if (g.tau >= 0.0) {
    json.key("tau").value(g.tau);
    json.key("weights").value("1 / (s^2 + tau^2), tau^2 by DerSimonian & Laird (1986)");
  }
  const bool lines = g.kind == orient::GroupKind::lines;
  // An empty group keeps its main keys, as nulls with the two reasons, and returns before a mean
  // that does not exist is turned into angles. "woodcock" is null as a whole here, where below it
  // is an object with K and C.
  if (s.count == 0) {
    if (lines) {
      json.key("mean_line").null();
    } else {
      json.key("mean_pole").null().key("mean_plane").null();
    }
    json.key("fisher").null();
    json.key("reason").value(fisher_reason_text(s));
    for (const char* name : {"eigenvalues", "eigenvectors", "woodcock", "bingham", "shape",
                             "shape_test", "mean_cone95", "girdle_axis_cone95"}) {
      json.key(name).null();
    }
    json.key("girdle_reason").value(girdle_reason_text(s));
    json.end_object();
    return;
  }
  // Only the means are withheld from a multimodal group: its eigenvalues, shape and the rest are
  // still written, and "modes" is added further down.
  const bool multimodal = s.shape == orient::Shape::multimodal;
  if (multimodal) {
    // No pooled mean over several sets.
    if (lines) {
      json.key("mean_line").null();
    } else {
      json.key("mean_pole").null().key("mean_plane").null();
    }
  } else if (lines) {
    // For a group of lines mean_pole holds the mean line itself, so it is written as an axis and
    // no plane is derived from it.
    json.key("mean_line");
    axis(json, s.mean_pole, true);
  } else {
    json.key("mean_pole");
    axis(json, s.mean_pole, true);
    const orient::StrikeDip plane = orient::axis_plane(s.mean_pole);
    json.key("mean_plane").begin_object();
    json.key("strike").value(plane.strike).key("dip").value(plane.dip);
    // The dip direction is 90 degrees clockwise of the strike, brought back below 360: strike 300
    // gives 390, written as 30, and strike 270 gives exactly 360, written as 0.
    const double dip_direction = plane.strike + 90.0;
    json.key("dip_direction").value(dip_direction >= 360.0 ? dip_direction - 360.0 : dip_direction);
    json.key("text").value(plane_text(plane, notation)).end_object();
  }
  json.key("fisher");
  if (s.fisher) {
    json.begin_object().key("k").value(s.k).key("alpha95").value(s.alpha95).end_object();
  } else {
    json.null();
  }
  // Depends on the note and not on s.fisher, so a reason can stand beside figures as well as
  // beside a null.
  if (s.fisher_note != orient::FisherNote::none) json.key("reason").value(fisher_reason_text(s));
  if (s.window_radius > 0.0) json.key("k_note").value(window_note_text(s));
  json.key("mean_cone95");
  cone(json, s.mean_cone);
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
  json.key("shape_test");
  shape_test(json, s);
  const std::string shape_reason = shape_reason_text(s);
  // The key is left out when the text is empty, so its presence alone tells a script that there is
  // something to explain.
  if (!shape_reason.empty()) json.key("shape_reason").value(shape_reason);
  if (multimodal) {
    json.key("modes").begin_array();
    for (const orient::DensityMaximum& m : s.modes) axis(json, m.axis);
    json.end_array();
  }
  // Exactly one of "girdle_axis" and "girdle_reason" is written here, while "girdle_axis_cone95"
  // follows in both cases.
  if (s.girdle_defined) {
    json.key("girdle_axis");
    axis(json, s.girdle_axis, true);
  } else {
    json.key("girdle_reason").value(girdle_reason_text(s));
  }
  json.key("girdle_axis_cone95");
  cone(json, s.girdle_cone);
  json.end_object();
}

// A mixture's own figures, inside its SETS object.
void mixture_fields(JsonWriter& json, const orient::PoleSets& sets,
                    const std::vector<PoleMembership>* memberships) {
  // The keys go straight into the open "sets" object; no begin_object or end_object here may be
  // left unpaired, or the caller's end_object would close the wrong level.
  json.key("chosen_by_bic").value(sets.chosen_by_bic());
  json.key("probability_threshold").value(sets.threshold);
  json.key("log_likelihood").value(sets.log_likelihood);
  json.key("bic").value(sets.bic);
  json.key("effective_count").value(sets.effective_count);
  json.key("scatter_weight").value(sets.model.uniform_weight);
  json.key("components").begin_array();
  for (std::size_t j = 0; j < sets.model.components.size(); ++j) {
    const orient::WatsonComponent& c = sets.model.components[j];
    json.begin_object().key("set");
    // Names and components share an index, and there can be more components than sets. With 3
    // components and 2 sets, the third is written with a null "set".
    if (j < sets.size()) {
      json.value(sets.names[j]);
    } else {
      json.null();
    }
    json.key("axis");
    axis(json, c.axis);
    json.key("kappa").value(c.kappa).key("weight").value(c.weight).end_object();
  }
  json.end_array();
  json.key("tried").begin_array();
  for (const orient::SetsTried& t : sets.tried) {
    json.begin_object().key("sets").value(static_cast<std::int64_t>(t.sets));
    json.key("log_likelihood").value(t.log_likelihood).key("bic").value(t.bic).end_object();
  }
  json.end_array();
  json.key("memberships");
  // A null pointer means that no list was given, which differs from an empty list, written as [].
  // This is the last key, so returning here skips nothing else.
  if (!memberships) {
    json.null();
    return;
  }
  json.begin_array();
  for (const PoleMembership& m : *memberships) {
    json.begin_object().key("file").value(m.file).key("record").value(m.record).key("set");
    // The test must come before the cast: -1 as a std::size_t would be a huge index into the
    // names. A set that is not negative must be below names.size().
    if (m.set >= 0) {
      json.value(sets.names[static_cast<std::size_t>(m.set)]);
    } else {
      json.null();
    }
    json.key("probability").value(m.probability).key("scatter").value(m.scatter).end_object();
  }
  json.end_array();
}

}  // namespace

std::string statistics_json(const std::vector<orient::Group>& groups, const orient::PoleSets* sets,
                            const DensityReport* density, Notation notation,
                            const std::vector<PoleMembership>* memberships,
                            const orient::KinematicsReport* kinematics) {
  JsonWriter json;
  json.begin_object().key("notation").begin_object();
  json.key("planes").value(plane_notation_name(notation)).key("lines").value("trend/plunge");
  json.end_object();
  json.key("groups").begin_array();
  for (const orient::Group& g : groups) group(json, g, notation);
  // The sets appear twice: their figures here as further groups, written like the others, and how
  // they were found under "sets" below.
  if (sets) {
    for (const orient::Group& g : orient::set_groups(*sets)) group(json, g, notation);
  }
  json.end_array();

  json.key("sets");
  if (sets) {
    json.begin_object();
    json.key("method").value(set_method_name(sets->method));
    json.key("requested");
    // With the number chosen by BIC there was no number asked for, so "requested" is null and
    // "found" alone tells how many there are.
    if (sets->chosen_by_bic()) {
      json.null();
    } else {
      json.value(static_cast<std::int64_t>(sets->requested));
    }
    json.key("found").value(static_cast<std::int64_t>(sets->size()));
    json.key("unassigned").value(sets->unassigned);
    json.key("exact").value(sets->exact);
    json.key("cell_degrees");
    // A cell size means something only where the figures were worked out from cells, so exact
    // figures get null.
    if (sets->exact) {
      json.null();
    } else {
      json.value(sets->cell_degrees);
    }
    json.key("iterations").value(static_cast<std::int64_t>(sets->iterations));
    if (sets->method == orient::PoleSets::Method::mixture) mixture_fields(json, *sets, memberships);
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
    json.key("uniform_sigma").value(density->uniform_sigma);
    json.key("unit").value(density->unit);
    json.key("density_maxima").begin_array();
    for (const orient::DensityMaximum& m : density->maxima) {
      // Written out here because axis() closes its object, and "value" and "prominence" belong in
      // the same object as the angles.
      const orient::TrendPlunge tp = orient::axis_trend_plunge(m.axis);
      json.begin_object().key("trend").value(tp.trend).key("plunge").value(tp.plunge);
      json.key("value").value(m.value).key("prominence").value(m.prominence).end_object();
    }
    json.end_array();
    json.end_object();
  } else {
    json.null();
  }
  // Without a kinematic analysis the key is absent, unlike "sets" and "density", which are then
  // null. The key is written first and the writer handed on, so the callee supplies the value.
  if (kinematics != nullptr) write_kinematics(json.key("kinematics"), *kinematics, sets);
  json.end_object();
  return json.text() + "\n";
}

}  // namespace kvx::plot
