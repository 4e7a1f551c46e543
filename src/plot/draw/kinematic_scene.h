// What the picture shows of a kinematic analysis (orient/kinematics.h): the
// report of every face (the legend's counts, the friction chart), and for
// the first face the intersections marked and the contours of their
// density. The zones, the face and its limits are drawn from the report's
// settings; the critical poles from the planes' marks (plane_store.h).
#pragma once

#include <cstdint>
#include <vector>

#include "orient/contours.h"
#include "orient/kinematic_report.h"
#include "orient/vec3.h"

namespace kvx::plot {

// Above this many critical intersections (of the first face) none is
// marked: their density shows them.
inline constexpr std::size_t kMaxIntersectionMarks = 2000;

// A critical line of intersection of the first face: which modes, and
// their probabilities (negative: not known).
struct IntersectionMark {
  orient::Vec3 line;
  bool wedge = false;
  bool direct = false;
  float p_wedge = -1.0f;
  float p_direct = -1.0f;
};

struct KinematicScene {
  bool shown = false;  // a face is analysed
  orient::KinematicsReport report;
  std::vector<IntersectionMark> marks;
  std::int64_t critical_lines = 0;  // critical intersections of the first face, marked or not
  // The density of the lines tested, in percent (Schmidt's 1% circle),
  // where drawn: its bands, their step and its maximum.
  std::vector<orient::ContourBand> density;
  double density_step = 0.0;
  double density_maximum = 0.0;
  bool friction_curve = false;  // the chart panel
  // The probabilities' fill: a mark's opacity is its probability.
  bool by_chance = false;

  bool marks_left_out() const { return marks.empty() && critical_lines > 0; }
};

}  // namespace kvx::plot
