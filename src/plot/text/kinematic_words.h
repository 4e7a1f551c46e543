// The words and figures korvanplot gives the kinematic analysis
// (orient/kinematics.h): the verdicts as the tables write them, the modes'
// names, a face as DIPDIR/DIP.
#pragma once

#include <string>

#include "orient/kinematics.h"

namespace kvx::plot {

// "critical", "secondary", or "" (none).
const char* verdict_name(orient::Verdict verdict);

// The mode's name in the legend ("Planar sliding", "Wedge sliding",
// "Flexural toppling", "Direct toppling") and its key in the statistics
// file ("planar", "wedge", "flexural_toppling", "direct_toppling").
const char* mode_title(orient::KinematicMode mode);
const char* mode_key(orient::KinematicMode mode);

// A face as DIPDIR/DIP: the dip direction in three digits and the dip in
// two before the point, decimals as far as given (to 0.001 degrees):
// "075/70", "074.5/69.5", "000/90".
std::string slope_text(const orient::SlopeFace& face);

}  // namespace kvx::plot
