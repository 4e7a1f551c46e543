// The colours and line styles of the kinematic analysis's marks
// (kinematic_marks.h), the legend's zone swatches and the friction chart.
#pragma once

#include <string>

#include "orient/kinematics.h"
#include "plot/draw/scene.h"

namespace kvx::plot {

// The style sheet's rules (none without a face).
std::string kinematic_style(const Scene& c);

// The colour of a mode: planar red, wedge blue, flexural green, direct
// purple, apart from one another in hue and lightness.
const char* mode_colour(orient::KinematicMode mode);

}  // namespace kvx::plot
