// The legend's lines of the analyses over all the poles (legend.h): their
// density (its method, unit, bands or bar), their uncertainty (the errors
// assumed, the regions found, the weighted statistics), Terzaghi's
// weighting, and the kinematic analysis (kinematic_legend.h). Each adds
// nothing when its analysis was not asked for.
#pragma once

#include <vector>

#include "plot/draw/legend_entry.h"
#include "plot/draw/scene.h"

namespace kvx::plot {

void add_density(std::vector<LegendEntry>& out, const Scene& c);
void add_uncertainty(std::vector<LegendEntry>& out, const Scene& c);
void add_terzaghi(std::vector<LegendEntry>& out, const Scene& c);
void add_kinematics(std::vector<LegendEntry>& out, const Scene& c);

}  // namespace kvx::plot
