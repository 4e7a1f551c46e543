// Every statistic of a run as JSON, for scripts:
//
//   {"groups": [GROUP, ...], "sets": SETS or null, "density": DENSITY or null}
//
// and, with --slope, "kinematics": [FACE, ...] after them (kinematics_json.h).
//
// the groups "all" first, then the files in the order given, then those of
// the lines of a run with lines (lineations, fold axes), then the sets.
// A GROUP:
//   {"name": "...", "kind": "all" | "file" | "set", "count": N, "skipped": N,
//    "weighted": false, "exact": true (false: figures from cells),
//    "mean_pole": {"trend": T, "plunge": P},
//    "mean_plane": {"strike": S, "dip": D},
//    "fisher": {"k": K, "alpha95": A} or null, "reason": "..." (where fisher is
//    null, or k is infinite: then "k" is null and "alpha95" 0),
//    "eigenvalues": [S1, S2, S3],
//    "eigenvectors": [{"trend": T, "plunge": P} x 3],
//    "woodcock": {"K": K, "C": C}, "bingham": B,
//    "shape": "cluster" | "girdle" | "uniform",
//    "girdle_axis": {"trend": T, "plunge": P} where defined, else
//    "girdle_reason": "..."}
// A group of lines has "kind": "lines" ("name": "all" for the lines of the
// run, else the file's name), its "mean_line" {"trend": T, "plunge": P} in
// place of "mean_pole" and "mean_plane", and "skipped": 0 (records without a
// plane or line are counted in the poles' groups); its other figures are
// those of the lines taken as axes.
// Angles in degrees; axes on the lower hemisphere; strikes by the right-hand
// rule. A group without poles has null for every figure but its counts. JSON
// has no infinity: an infinite figure (k of identical poles, K where S2 = S3)
// is null, each such case named above.
// SETS: {"method": "k-means" | "windows", "requested": N, "found": N,
//        "unassigned": N, "exact": true, "cell_degrees": null or D,
//        "iterations": N}
// DENSITY: {"method": "...", "max_sigma": M, "levels": [L, ...],
//           "uniform_sigma": U}
#pragma once

#include <string>
#include <vector>

#include "orient/axial_statistics.h"
#include "orient/kinematic_report.h"
#include "orient/sets.h"

namespace kvx::plot {

struct DensityReport {
  std::string method = "exponential Kamb (Vollmer 1995)";
  double max_sigma = 0.0;
  std::vector<double> levels;  // of the contour bands, sigma
  double uniform_sigma = 0.0;  // expected density of uniform poles: uniform_kamb_sigmas(n)
};

// The JSON text above, with a line feed at the end. sets and density may be
// null; with a kinematic analysis, "kinematics" follows the density
// (kinematics_json.h).
std::string statistics_json(const std::vector<orient::Group>& groups, const orient::PoleSets* sets,
                            const DensityReport* density,
                            const orient::KinematicsReport* kinematics = nullptr);

}  // namespace kvx::plot
