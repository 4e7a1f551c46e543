// The kinematic analysis in the statistics file: "kinematics", a list with
// one object per face (see doc/kinematics.md for every field):
//
//   {"slope": {"dip_direction": A, "dip": D}, "friction": F,
//    "lateral_limits": L, "limits": "straight" | "curved",
//    "intersections": {"planes": N, "sampled": B, "pairs": N, "parallel": N},
//    "planar": MODE, "wedge": MODE, "flexural_toppling": MODE,
//    "direct_toppling": MODE with "base_planes": MODE,
//    "friction_curve": [{"friction": F, "planar": %, ...}, ...],
//    "sets": [{"name": S, "exact": B, "planar": MODE, ...}, ...],
//    "set_pairs": [{"sets": [S, S], "wedge": MODE, "direct_toppling": MODE}]}
//
// MODE: {"critical": N, "secondary": N, "of": N, "percent": P}, with
// "expected", "expected_low95" and "expected_high95" under --uncertainty;
// only the modes analysed appear. "sets" and "set_pairs" only with sets.
#pragma once

#include "orient/kinematic_report.h"
#include "orient/sets.h"
#include "plot/output/json_writer.h"

namespace kvx::plot {

// Writes the list (the value of "kinematics").
void write_kinematics(JsonWriter& json, const orient::KinematicsReport& report,
                      const orient::PoleSets* sets);

}  // namespace kvx::plot
