// Every statistic of a run as JSON, for scripts:
//
//   {"notation": {"planes": "strike/dip by the right-hand rule" or
//                 "dip direction/dip", "lines": "trend/plunge"},
//    "groups": [GROUP, ...], "sets": SETS or null, "density": DENSITY or null}
//
// and, with --slope, "kinematics": [FACE, ...] after them (kinematics_json.h).
//
// the groups "all" first, then the files in the order given, then the
// record groups of --group-by, then those of the lines of a run with lines
// (lineations, fold axes), then the sets.
// A GROUP:
//   {"name": "...", "kind": "all" | "file" | "group" | "set", "count": N,
//    "skipped": N,
//    "weighted": false, "exact": true (false: figures from cells),
//    "mean_pole": {"trend": T, "plunge": P, "text": "TTT/PP"},
//    "mean_plane": {"strike": S, "dip": D, "dip_direction": DD,
//                   "text": "SSS/DD" or "DDD/DD" as "notation" says},
//    "effective_count": N, "tau": T and "weights": "..." (the weighted group),
//    "fisher": {"k": K, "alpha95": A} or null, "reason": "..." (where fisher is
//    null, or k is infinite: then "k" is null and "alpha95" 0), "k_note"
//    (a window's), "mean_cone95": CONE or null,
//    "eigenvalues": [S1, S2, S3],
//    "eigenvectors": [{"trend": T, "plunge": P} x 3],
//    "woodcock": {"K": K, "C": C}, "bingham": B,
//    "shape": "cluster" | "girdle" | "uniform" | "multimodal",
//    "shape_test": {"P_minus_G", "standard_error", "t", "call"} or null,
//    "shape_reason": "..." where undecided, "modes": [AXIS...] where multimodal,
//    "girdle_axis": {"trend": T, "plunge": P, "text": "TTT/PP"} where defined, else
//    "girdle_reason": "...", "girdle_axis_cone95": CONE or null}
// A CONE: {"semi_major", "semi_minor", "major_axis": {"trend", "plunge"},
// "method"} (and "resamples" for the bootstrap), degrees.
// A multimodal group has null for "mean_pole" and "mean_plane".
// A group of lines has "kind": "lines" ("name": "all" for the lines of the
// run, else the file's or the record group's name), its "mean_line"
// {"trend": T, "plunge": P, "text": "TTT/PP"} in
// place of "mean_pole" and "mean_plane", and "skipped": 0 (records without a
// plane or line are counted in the poles' groups); its other figures are
// those of the lines taken as axes.
// Angles in degrees; axes on the lower hemisphere; strikes by the right-hand
// rule. A group without poles has null for every figure but its counts. JSON
// has no infinity: an infinite figure (k of identical poles, K where S2 = S3)
// is null, each such case named above.
// SETS: {"method": "mixture" | "k-means" | "windows", "requested": N (null
//        for --sets auto), "found": N, "unassigned": N, "exact": true,
//        "cell_degrees": null or D, "iterations": N}, and for a mixture
//        MIXTURE's fields after them:
//        "chosen_by_bic": B, "probability_threshold": P,
//        "log_likelihood": L, "bic": B, "effective_count": N,
//        "scatter_weight": W,
//        "components": [{"set": "NAME" or null, "axis": {"trend", "plunge"},
//                        "kappa": K, "weight": W}, ...] (the sets' order,
//                        then any that holds no pole),
//        "tried": [{"sets": K, "log_likelihood": L, "bic": B}, ...],
//        "memberships": [{"file": "NAME", "record": N, "set": "NAME" or null,
//                         "probability": P, "scatter": S}, ...] in the order
//                        read, or null (more than kMaxJsonMemberships planes)
// DENSITY: {"method": "...", "max_sigma": M, "levels": [L, ...],
//           "uniform_sigma": U, "unit": "sigma" | "percent" | "mud",
//           "density_maxima": [{"trend", "plunge", "value", "prominence"}...]}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/density_maxima.h"
#include "orient/kinematic_report.h"
#include "orient/sets.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

struct DensityReport {
  std::string method = "exponential Kamb (Vollmer 1995)";
  double max_sigma = 0.0;
  std::vector<double> levels;  // of the contour bands, sigma
  double uniform_sigma = 0.0;  // expected density of uniform poles: uniform_kamb_sigmas(n)
  std::string unit = "sigma";  // "sigma", "percent" (Schmidt) or "mud"
  // Every local maximum at or above the lowest level, highest first.
  std::vector<orient::DensityMaximum> maxima;
};

// A plane's place in a mixture's sets: its file's name as given, its
// record, its set (an index, -1 for none) and probabilities
// (orient::Membership).
struct PoleMembership {
  std::string_view file;
  std::int64_t record = 0;
  int set = -1;
  double probability = 0.0;
  double scatter = 0.0;
};

// The JSON text above, with a line feed at the end. sets and density may be
// null; memberships null where they are not given; with a kinematic
// analysis, "kinematics" follows the density (kinematics_json.h).
std::string statistics_json(const std::vector<orient::Group>& groups, const orient::PoleSets* sets,
                            const DensityReport* density, Notation notation = Notation::rhr,
                            const std::vector<PoleMembership>* memberships = nullptr,
                            const orient::KinematicsReport* kinematics = nullptr);

}  // namespace kvx::plot
