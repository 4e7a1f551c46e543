/*
 * Adds to the output set the outputs the options ask for, and returns pointers to the entries
 * add() gave, not copies.
 */
#include "plot/run_outputs.h"

namespace kvx::plot {

RunOutputs add_outputs(const PlotOptions& options, OutputSet& set) {
  RunOutputs o;
  // The picture goes by its own flag; the others are asked for by a path that is not empty.
  if (options.figure.picture) o.picture = &set.add(options.output, "picture");
  if (!options.stats.empty()) o.stats = &set.add(options.stats, "statistics");
  if (!options.table.empty()) o.table = &set.add(options.table, "table");
  if (!options.memberships.empty()) o.memberships = &set.add(options.memberships, "memberships");
  const KinematicOptions& k = options.kinematics;
  if (!k.table.empty()) o.kinematic_table = &set.add(k.table, "kinematic table");
  if (!k.wedge_table.empty()) o.wedge_table = &set.add(k.wedge_table, "wedge table");
  return o;
}

}  // namespace kvx::plot
