// Angle constants, degree/radian conversion and reduction of angles.
//
// Everything here is binary32 and writes nothing. fill_angle_blocks fills the
// three blocks (trigoset, which announces itself, calls it once at the start
// of a run); deg and rad read their factor from anglerad and are one
// multiplication each; modulr brings angles into [0, modulus).
#pragma once

#include <cstdint>

namespace kvx {

// The angle constants, nine binary32 values in this order. Zero until
// fill_angle_blocks fills them.
struct AngleRad {
  float quarterpi;       // pi/4
  float thirdpi;         // pi/3
  float halfpi;          // pi/2, the binary32 value nearest to it
  float threequarterpi;  // 3pi/4
  float pi;              // pi
  float threehalfpi;     // 3pi/2
  float twopi;           // 2pi
  float degtorad;        // pi/180, degrees to radians
  float radtodeg;        // 180/pi, radians to degrees (the quotient 180/pi,
                         // one unit in the last place below the nearest value)
};
static_assert(sizeof(AngleRad) == 9 * sizeof(float));

// A tolerance band around the first seven constants: each field is the
// constant of the same name minus (angleradi) or plus (anglerads) 1.0e-5.
struct AngleBand {
  float quarterpi;
  float thirdpi;
  float halfpi;
  float threequarterpi;
  float pi;
  float threehalfpi;
  float twopi;
};
static_assert(sizeof(AngleBand) == 7 * sizeof(float));

inline AngleRad anglerad{};
inline AngleBand angleradi{}, anglerads{};

// Fills anglerad, angleradi and anglerads. Calling it again recomputes the
// same values.
void fill_angle_blocks();

// x radians in degrees: x * anglerad.radtodeg. deg(anglerad.pi) is 180.
inline float deg(float x) { return x * anglerad.radtodeg; }

// x degrees in radians: x * anglerad.degtorad. rad(180) is anglerad.pi.
inline float rad(float x) { return x * anglerad.degtorad; }

// Reduces count values into [0, modulus): result[i] receives values[i]
//   x >= m      -> the truncated remainder of x by m (exact)
//   0 <= x < m  -> x unchanged
//   x < 0       -> r = truncated remainder; r + m when r is not zero
// Modulus 360: 370 -> 10, 360 -> 0, -30 -> 330, -720 -> -0 (the sign of a
// zero remainder is kept), -0.00001 -> 360 (r + m rounds up to m).
// A NaN stays NaN. result may be the same storage as values. A count below
// 1 leaves result untouched.
void modulr(float* result, const float* values, float modulus, std::int32_t count);

// The same for one value, in place.
inline void modulr(float& value, float modulus) { modulr(&value, &value, modulus, 1); }

}  // namespace kvx
