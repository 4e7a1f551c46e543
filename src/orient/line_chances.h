// How likely the verdicts of a line of intersection are (kinematics.h),
// given the spreads of its two planes' poles (kinematic_chances.h):
//
// A line of intersection's probability takes the two planes' spreads as
// independent and normal, and the line to first order in them (its
// change: the change of the cross product of the poles, less its part
// along the line, over the cross product's length). The tests of wedge
// sliding and of direct toppling are each two half-spaces of directions,
// straight ones through the centre of the sphere (a line daylights, d <=
// tan(dip) h.f, is one), so their margins are jointly normal and the
// probability is a bivariate normal orthant's (probability.h). Curved
// lateral limits make direct toppling a band, the difference of two
// orthants.
#pragma once

#include "orient/kinematic_chances.h"
#include "orient/kinematics.h"
#include "orient/vec3.h"

namespace kvx::orient {

// Probabilities of being critical.
struct LineChances {
  double wedge = 0.0;
  double direct = 0.0;
};

// The line of intersection of the planes of spreads a and b. line: their
// poles' cross product made a unit vector on the lower hemisphere; cross:
// the cross product's length.
LineChances line_chances(const SlopeTests& tests, const Vec3& line, double cross,
                         const PoleSpread& a, const PoleSpread& b);

}  // namespace kvx::orient
