// How likely each plane's verdicts of the kinematic tests (kinematics.h)
// are, given how well the plane was measured (those of a line of
// intersection: line_chances.h).
//
// A plane's pole is spread as its region of uncertainty says
// (orient/uncertainty/region.h): normal in the tangent plane at the pole,
// mapped onto the sphere by the exponential map, with standard deviations
// along the region's two axes; or, where the region came from a Monte Carlo
// of the solver, as the draws of that Monte Carlo themselves.
//
// - A plane's probability of being critical in a mode is the normal's
//   weight of the mode's critical zone. In whitened polar coordinates (the
//   angle about the pole, and s = 1 - exp(-r^2 / 2), the chance that the
//   pole lies within r standard deviations) the normal is uniform on the
//   unit square, so the probability is the zone's area there: along 24
//   rays, each ray's edges found exactly between its samples (regula falsi
//   on each test's margin), the angle integrated by the trapezoid rule,
//   halved down to an eighth where two rays differ by more than 0.1 (an
//   edge passing near the pole). A mode with no boundary within 4.8
//   standard deviations keeps the pole's verdict. Against a Monte Carlo of
//   the same normal the probabilities agree within 0.004.
#pragma once

#include <span>

#include "orient/kinematics.h"
#include "orient/vec3.h"

namespace kvx::orient {

// A pole and its spread: unit tangent axes at the pole and the standard
// deviations along them (radians).
struct PoleSpread {
  Vec3 pole;
  Vec3 major_axis;
  Vec3 minor_axis;
  double major_sd = 0.0;
  double minor_sd = 0.0;
};

// Probabilities of being critical.
struct PlaneChances {
  double planar = 0.0;
  double flexural = 0.0;
  double base = 0.0;
};

PlaneChances plane_chances(const SlopeTests& tests, const PoleSpread& spread);
// The share of the draws (poles, either hemisphere) critical in each mode.
PlaneChances plane_chances(const SlopeTests& tests, std::span<const Vec3> draws);

}  // namespace kvx::orient
