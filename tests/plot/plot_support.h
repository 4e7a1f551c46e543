// Results files for the tests of korvanplot, written as korvandelix writes
// them, in a folder of their own.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/vec3.h"
#include "support/files.h"
#include "support/program.h"

namespace kvx_test {

namespace fs = std::filesystem;

using TempDir = ScratchDir;

// One record: a converted plane, or a rejected record (no strike and dip).
struct Rec {
  std::optional<double> strike;
  double dip = 0.0;
};
inline Rec plane(double strike, double dip) { return {strike, dip}; }
inline Rec rejected() { return {std::nullopt, 0.0}; }

// The text of a results file in the numerical format.
inline std::string results_text(const std::string& title, const std::vector<Rec>& records) {
  std::string text =
      "'" + title +
      "'\tinput file = in.txt   korvandelix_5.1   Linux x86   Run on 2026-12-16 at 10:00:00\n"
      "'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'\n";
  char line[200];
  for (const Rec& r : records) {
    if (r.strike) {
      std::snprintf(line, sizeof line, "%6.1f\t%6.1f\t%6.1f\t%6.1f\t%6.1f\t%6.1f\t \n", r.dip,
                    *r.strike + 90.0, 0.0, *r.strike, *r.strike, r.dip);
    } else {
      std::snprintf(line, sizeof line,
                    "%6.1f\t%6.1f\t%6.1f\t%6.1f\t      \t      \terror: dip > 90\n", 95.0, 10.0,
                    0.0, 20.0);
    }
    text += line;
  }
  return text;
}

// A pole as the plane a results file holds: strike and dip to one decimal.
inline Rec plane_of(const kvx::orient::Vec3& pole) {
  const kvx::orient::StrikeDip sd = kvx::orient::axis_plane(pole);
  double strike = std::round(sd.strike * 10.0) / 10.0;
  if (strike >= 360.0) strike -= 360.0;
  return plane(strike, std::round(sd.dip * 10.0) / 10.0);
}

inline std::vector<Rec> planes_of(const std::vector<kvx::orient::Vec3>& poles) {
  std::vector<Rec> out;
  for (const kvx::orient::Vec3& p : poles) out.push_back(plane_of(p));
  return out;
}

// n planes spread over the strikes and dips.
inline std::vector<Rec> spread_planes(int n) {
  std::vector<Rec> out;
  for (int k = 0; k < n; ++k) out.push_back(plane(std::fmod(k * 7.3, 360.0), 10.0 + (k * 13) % 80));
  return out;
}

}  // namespace kvx_test
