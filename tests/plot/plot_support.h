// Results files for the tests of korvanplot, written as korvandelix writes
// them, in a folder of their own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace kvx_test
