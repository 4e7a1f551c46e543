/*
 * Derives the binary32 angle constants, their tolerance bands and the conversion factors from one
 * bit pattern for pi/2, and reduces arrays of angles value by value through truedip::reduce_angle.
 */
#include "angles/angles.h"

#include <bit>

#include "truedip/angle_math.h"

namespace kvx {

namespace {

// The half width of the bands around the special angles: 9.9999997e-6.
constexpr float band = 1.0e-5f;

}  // namespace

void fill_angle_blocks() {
  AngleRad& a = anglerad;
  a.halfpi = std::bit_cast<float>(std::uint32_t{0x3FC90FDB});
  // Doubling is exact, so pi keeps the significand of halfpi. The fields and bands below are
  // computed from pi and need it set first.
  a.pi = a.halfpi * 2.0f;
  a.thirdpi = a.pi / 3.0f;
  a.quarterpi = 0.25f * a.pi;
  a.threequarterpi = 0.25f * (3.0f * a.pi);
  a.threehalfpi = 0.5f * (3.0f * a.pi);
  a.twopi = 2.0f * a.pi;

  angleradi = {a.quarterpi + (-band),      a.thirdpi + (-band), a.halfpi + (-band),
               a.threequarterpi + (-band), a.pi + (-band),      a.threehalfpi + (-band),
               a.twopi + (-band)};
  anglerads = {a.quarterpi + band, a.thirdpi + band,     a.halfpi + band, a.threequarterpi + band,
               a.pi + band,        a.threehalfpi + band, a.twopi + band};

  a.degtorad = a.pi / 180.0f;
  a.radtodeg = 180.0f / a.pi;
}

void modulr(float* result, const float* values, float modulus, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) result[i] = truedip::reduce_angle(values[i], modulus);
}

}  // namespace kvx
