// The outputs a run writes, as the options name them: each added to the
// run's one transaction (output/output_set.h) in the order their clashes
// are told, so that two that are one file, or an output that is an input,
// refuse the run before anything is read.
#pragma once

#include "plot/cli/command_line.h"
#include "plot/output/output_set.h"

namespace kvx::plot {

// Each output the options ask for; null: not asked for.
struct RunOutputs {
  Output* picture = nullptr;
  Output* stats = nullptr;
  Output* table = nullptr;
  Output* memberships = nullptr;
  Output* kinematic_table = nullptr;
  Output* wedge_table = nullptr;
};

// Adds them to the set: the picture, the statistics, the uncertainty table,
// the memberships, the kinematic and wedge tables. Throws OutputClash.
RunOutputs add_outputs(const PlotOptions& options, OutputSet& set);

}  // namespace kvx::plot
