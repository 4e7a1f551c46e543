/*
 * Turns a kinematics report into a JSON array with one object per face, written in one pass
 * through the caller's JsonWriter. write_kinematics() calls face() for each face, and face() calls
 * mode() for each tally. A part that was not analysed leaves out its key altogether, so a reader
 * has to test for presence rather than for zero. Each begin call is matched by an end call on
 * every path, apart from the one object that mode() can leave open for its caller.
 */
#include "plot/output/kinematics_json.h"

#include "plot/text/kinematic_words.h"

namespace kvx::plot {

namespace {

using orient::KinematicMode;

// Callers pass json.key(...) as the first argument: key() returns the writer, so the name is
// written before the brace opens here. With close false the object stays open for more members,
// and the caller must end it.
void mode(JsonWriter& json, const orient::ModeReport& m, bool close = true) {
  json.begin_object();
  json.key("critical").value(m.tally.critical);
  json.key("secondary").value(m.tally.secondary);
  json.key("of").value(m.tally.of);
  json.key("percent").value(m.tally.percent());
  if (m.chances) {
    json.key("expected").value(m.expected);
    json.key("expected_low95").value(m.low95);
    json.key("expected_high95").value(m.high95);
  }
  if (close) json.end_object();
}

// An empty total gives 0 instead of a division by zero, whose NaN the writer would turn into null.
// 3 of 12 gives 25.
double percent(std::int64_t count, std::int64_t of) {
  return of > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(of) : 0.0;
}

// sets may be null, which drops both set lists; the rest of the object does not depend on it.
void face(JsonWriter& json, const orient::KinematicsReport& r, const orient::FaceReport& f,
          const orient::PoleSets* sets) {
  const orient::KinematicSettings& s = f.settings;
  json.begin_object();
  json.key("slope").begin_object();
  json.key("dip_direction").value(s.face.dip_direction).key("dip").value(s.face.dip);
  json.end_object();
  json.key("friction").value(s.friction);
  json.key("lateral_limits").value(s.lateral);
  json.key("limits").value(s.limits == orient::LateralLimits::curved ? "curved" : "straight");
  // These counts belong to the whole report, so they repeat unchanged in each face's object.
  if (r.any_lines()) {
    json.key("intersections").begin_object();
    json.key("planes").value(r.pair_planes).key("sampled").value(r.sampled);
    json.key("pairs").value(r.pairs).key("parallel").value(r.parallel).end_object();
  }
  if (r.asked(KinematicMode::planar)) mode(json.key("planar"), f.planar);
  if (r.asked(KinematicMode::wedge)) mode(json.key("wedge"), f.wedge);
  if (r.asked(KinematicMode::flexural_toppling)) mode(json.key("flexural_toppling"), f.flexural);
  if (r.asked(KinematicMode::direct_toppling)) {
    // Left open so that base_planes nests inside direct_toppling; the end_object() below closes
    // it.
    mode(json.key("direct_toppling"), f.direct, false);
    mode(json.key("base_planes"), f.base);
    json.end_object();
  }
  json.key("friction_curve").begin_array();
  // Index k stands for the friction angle kCurveFirst + k in all the curve arrays. The counts at
  // each angle are divided by the same total, the mode's own tally.
  for (int k = 0; k < orient::kCurveAngles; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // The cast picks the integer overload; a plain int would be ambiguous between double, int64
    // and bool.
    json.begin_object().key("friction").value(static_cast<std::int64_t>(orient::kCurveFirst + k));
    if (r.asked(KinematicMode::planar))
      json.key("planar").value(percent(f.planar_curve[i], f.planar.tally.of));
    if (r.asked(KinematicMode::wedge))
      json.key("wedge").value(percent(f.wedge_curve[i], f.wedge.tally.of));
    if (r.asked(KinematicMode::flexural_toppling)) {
      json.key("flexural_toppling").value(percent(f.flexural_curve[i], f.flexural.tally.of));
    }
    if (r.asked(KinematicMode::direct_toppling)) {
      // The same figure at each angle: it comes from the face's tally, whereas the base planes
      // below have a curve.
      json.key("direct_toppling").value(f.direct.tally.percent());
      json.key("direct_toppling_base").value(percent(f.base_curve[i], f.base.tally.of));
    }
    json.end_object();
  }
  json.end_array();
  if (sets != nullptr && !f.sets.empty()) {
    json.key("sets").begin_array();
    // f.sets and sets are matched by index, so the loop stops at the shorter of the two.
    for (std::size_t k = 0; k < f.sets.size() && k < sets->size(); ++k) {
      const orient::SetKinematics& set = f.sets[k];
      // "exact" is one flag for the whole report, repeated in each set.
      json.begin_object().key("name").value(sets->names[k]).key("exact").value(r.sets_exact);
      if (r.asked(KinematicMode::planar)) mode(json.key("planar"), set.planar);
      if (r.asked(KinematicMode::flexural_toppling))
        mode(json.key("flexural_toppling"), set.flexural);
      // Stands on its own here, not nested as for the face, because a set has no direct toppling
      // tally around it.
      if (r.asked(KinematicMode::direct_toppling)) mode(json.key("direct_toppling_base"), set.base);
      json.end_object();
    }
    json.end_array();
  }
  // Pairs need lines of intersection as well as sets; otherwise the key is left out, not written
  // as an empty list.
  if (sets != nullptr && !f.set_pairs.empty() && r.any_lines()) {
    json.key("set_pairs").begin_array();
    for (const orient::SetPairKinematics& p : f.set_pairs) {
      json.begin_object().key("sets").begin_array();
      json.value(sets->names.at(static_cast<std::size_t>(p.a)));
      json.value(sets->names.at(static_cast<std::size_t>(p.b)));
      json.end_array();
      if (r.asked(KinematicMode::wedge)) mode(json.key("wedge"), p.wedge);
      if (r.asked(KinematicMode::direct_toppling)) mode(json.key("direct_toppling"), p.direct);
      json.end_object();
    }
    json.end_array();
  }
  json.end_object();
}

}  // namespace

// Writes a value without its key, so the caller writes the key first. A report without faces gives
// [].
void write_kinematics(JsonWriter& json, const orient::KinematicsReport& report,
                      const orient::PoleSets* sets) {
  json.begin_array();
  for (const orient::FaceReport& f : report.faces) face(json, report, f, sets);
  json.end_array();
}

}  // namespace kvx::plot
