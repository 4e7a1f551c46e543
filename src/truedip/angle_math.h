// The angle arithmetic of the true-dip solver, for any floating type: the
// constants as compile-time values, degree/radian conversion, the reduction
// of an angle into [0, modulus) and the zero tolerance of dips and
// directions. Pure: no state, no input or output.
//
// In float everything is bit for bit what the program's angle blocks hold
// and what deg, rad and modulr compute once trigoset has run (a test pins the
// constants against the blocks). In double the same recipe is followed in
// double.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <numbers>

namespace kvx::truedip {

// pi, pi/2 and the two conversion factors, computed as the start-up computes
// them, each operation rounded to T.
//   float:  halfpi = 0x3FC90FDB (the float nearest to pi/2), pi = halfpi * 2,
//           degtorad = pi / 180 (0.017453292), radtodeg = 180 / pi
//           (57.295776, one unit in the last place below the float nearest
//           to 180/pi);
//   double and wider: pi = the value of T nearest to pi, halfpi = pi / 2,
//           degtorad = pi / 180, radtodeg = 180 / pi.
template <std::floating_point T>
struct AngleConstants {
  static constexpr T pi = std::numbers::pi_v<T>;
  static constexpr T halfpi = pi / T(2);
  static constexpr T degtorad = pi / T(180);
  static constexpr T radtodeg = T(180) / pi;
};

template <>
struct AngleConstants<float> {
  static constexpr float halfpi = std::bit_cast<float>(std::uint32_t{0x3FC90FDB});
  static constexpr float pi = halfpi * 2.0f;
  static constexpr float degtorad = pi / 180.0f;
  static constexpr float radtodeg = 180.0f / pi;
};

// x degrees in radians: one multiplication by degtorad (rad in float).
template <std::floating_point T>
constexpr T to_radians(T x) {
  return x * AngleConstants<T>::degtorad;
}

// x radians in degrees: one multiplication by radtodeg (deg in float).
template <std::floating_point T>
constexpr T to_degrees(T x) {
  return x * AngleConstants<T>::radtodeg;
}

// The tolerance of the zero tests on dips and directions: the value of T
// nearest to 1e-4 (in float 9.9999997e-5, bit pattern 0x38D1B717).
template <std::floating_point T>
inline constexpr T dip_tolerance = T(1) / T(10000);
template <>
inline constexpr float dip_tolerance<float> = 1e-4f;

// x reduced into [0, modulus), as modulr does it:
//   x >= m      -> the truncated remainder of x by m (exact)
//   0 <= x < m  -> x unchanged
//   x < 0       -> r = truncated remainder; r + m when r is not zero
// Modulus 360: 370 -> 10, -30 -> 330, -720 -> -0 (a zero remainder keeps its
// sign), -0.00001 -> 360 in float (r + m rounds up to m). NaN stays NaN; an
// infinity gives NaN.
template <std::floating_point T>
T reduce_angle(T x, T modulus) {
  if (x >= modulus) return std::fmod(x, modulus);
  if (x >= T(0)) return x;
  T r = std::fmod(x, modulus);
  if (r != T(0)) r = r + modulus;
  return r;
}

}  // namespace kvx::truedip
