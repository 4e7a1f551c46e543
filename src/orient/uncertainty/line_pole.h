// The pole of a record's plane in closed form: the cross product of the two
// measured lines (two apparent dips: each dip along its direction; one
// apparent dip and a strike: the dip's line and the horizontal strike
// line), with its exact first and second derivatives in the readings.
//
// A line of plunge a along trend t is l = (sin t cos a, cos t cos a, sin a)
// (east, north, down); the plane holding two lines has the normal
// N = l1 x l2, whatever the lines' senses, so N is the solver's pole as an
// axis (tan(a) = tan(dip) sin(t - strike) for every line of the plane:
// truedip/solver.h), and its derivatives are those of l1 and l2 crossed.
// Where the solver treats a record apart (a dip of exactly 90, two
// directions the same, a dip-and-strike record of dip under the
// tolerance) the formula is not the solver's: solver_takes_apart tells.
#pragma once

#include <array>
#include <cstddef>

#include "orient/vec3.h"
#include "truedip/solver.h"

namespace kvx::orient::uncertainty_parts {

// True where the solver gives a record an answer of its own (or none) that
// the formula does not reproduce: a dip of exactly 90, directions whose
// difference is exactly 0 (before or after the solver turns a strike), a
// dip-and-strike record's dip within the tolerance of 0, or an azimuth
// beyond a million degrees (where the solver's reduction of angles and
// the formula's sines part ways). The caller asks the solver there.
bool solver_takes_apart(const truedip::Observation<double>& o);

// The sine and cosine of an angle in degrees, for the lines' readings: the
// angle less the nearest multiple of 90 (exact), then by their series
// (line_pole.cpp); within two units in the last place of std::sin and
// std::cos, and exact at the multiples of 90.
struct DegreeSinCos {
  double s, c;
};
DegreeSinCos sincos_degrees(double degrees);

// N = l1 x l2, unnormalised, of either sense.
Vec3 line_pole(const truedip::Observation<double>& o);

// N and its derivatives in the readings of readings_of (parts.h): two dips
// (dipa1, azimuth1, dipa2, azimuth2), dip and strike (dipa1, azimuth1,
// strike), per radian of each.
struct LinePoleDerivatives {
  Vec3 normal;
  std::array<Vec3, 4> first{};
  std::array<std::array<Vec3, 4>, 4> second{};  // symmetric
  std::size_t count = 0;
};
LinePoleDerivatives line_pole_derivatives(const truedip::Observation<double>& o);

// The normals N of draws about a record, each reading moved by an angle:
// the sines and cosines of the moved readings by the angle-addition rules
// from the record's (taken once) and the move's (a short series below a
// quarter of a radian, the library's beyond), so that a draw costs no call
// of a trigonometric function. The same N as line_pole of the moved record
// but for rounding (a few units in the last place).
class DrawnLinePoles {
 public:
  explicit DrawnLinePoles(const truedip::Observation<double>& record);
  // N of the record with its readings (in readings_of's order) moved by
  // `moves` degrees.
  Vec3 pole(const std::array<double, 4>& moves) const;

 private:
  struct SinCos {
    double s = 0.0;
    double c = 1.0;
  };
  static SinCos of(double degrees);
  static SinCos moved(const SinCos& a, double degrees);

  bool two_dips_ = true;
  std::array<SinCos, 4> readings_{};  // a1, t1, then a2, t2 or the strike
};

}  // namespace kvx::orient::uncertainty_parts
