// What the net shows of a face's kinematic analysis (kinematics.h), as curves
// of directions on the lower hemisphere, for drawing: the critical zones,
// the daylight envelope, the circles of constant plunge (friction cones,
// the slip limit) and the lateral limits.
//
// A zone is drawn in the space of what it tests: planar sliding, flexural
// toppling and direct toppling's base planes in poles (Hudson & Harrison
// 1997, chapter 18: the pole plot), wedge sliding and direct toppling in
// lines of intersection. Each is, at every trend, a range of plunges (the
// tests bound the plunge from above and below, and the straight lateral
// limits bound the trend), so its outline is the upper bound followed
// along the trends and the lower one back, the ends where the two meet
// found by bisection; the tolerance of the tests is left out (0.001
// degrees).
#pragma once

#include <vector>

#include "orient/kinematics.h"
#include "orient/vec3.h"

namespace kvx::orient {

using Curve = std::vector<Vec3>;

enum class Zone { planar, wedge, flexural_toppling, direct_toppling, toppling_base };

// The zone's closed rings (none where it is empty), points at most 0.25
// degrees of trend apart.
std::vector<Curve> critical_zone(const KinematicSettings& s, Zone zone);

// The daylight envelope: the poles of the planes whose dip vectors lie in
// the face (dip directions within 90 degrees of the face's), from the
// centre out and back.
Curve daylight_envelope(const SlopeFace& face);

// The directions of plunge p, a closed ring (none for 90 and beyond).
Curve plunge_circle(double plunge);

// The lateral limits. Straight: the radial lines at `about` +- L (about the
// face's dip direction or its opposite), from the centre to the primitive.
// Curved: the two small circles at L from the vertical plane of the face's
// dip direction, from the primitive to the primitive.
std::vector<Curve> lateral_limit_lines(const KinematicSettings& s, double about);

}  // namespace kvx::orient
