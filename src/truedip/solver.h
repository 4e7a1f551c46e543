// The true dip and strike of a plane from two apparent dips, or from one
// apparent dip and the strike, as pure functions of the record's values:
// no input or output, no global state, the same in any floating type.
//
// Angles are degrees, azimuths clockwise from north (N 0, E 90, S 180,
// W 270). An apparent dip a seen along azimuth t on the plane of true dip D
// and strike S satisfies tan(a) = tan(D) sin(t - S); the strike returned has
// the dip to its right (dip direction = strike + 90) and lies in [0, 360).
//
// The dip program calls solve<float>: every operation and every elementary
// function is then the binary32 one (std::sin(float) and so on), in the
// program's order, with no fused multiply-add (the build passes
// -ffp-contract=off), so the results are bit for bit the program's. Other
// code calls solve<double> for the same computation in double precision.
//
// Accuracy of the float computation, for the record's values as given (each
// exact in float). glibc's float sin, cos, tan and atan are correctly rounded
// or within one unit in the last place, and every other step is one
// rounding, so strike and dip are within 1e-4 degrees of the exact plane
// through the two measured lines when the record is well conditioned:
// directions at least 11.5 degrees apart modulo 180 (|s| >= 0.2, s the sine
// of azimuth1 - azimuth2), the two lines at least 11.5 degrees apart in
// space, apparent dips between 5 and 85. Measured over millions of random
// records: at most 9e-5 degrees for the strike and 8e-5 for the dip, a few
// float steps of an azimuth near 300 (3.05e-5); the dip of a dip-and-strike
// record 6e-5, its strike being the one given, reduced exactly. The error
// grows where the record is ill conditioned (tests/truedip/accuracy_test.cpp
// bounds each case against an exact long double computation):
// - the two lines close together in space: nearly parallel directions with
//   nearly equal dips, or both dips near 90 (two nearly vertical lines,
//   whatever their directions). Both errors go as the inverse of the sine of
//   the angle between the lines, about 1.5e-5 / sin degrees: 0.02 degrees
//   of strike for lines 0.05 degrees apart, 0.07 for two dips of 89.9 to
//   89.99. Nearly parallel directions alone (s small, the lines apart
//   because the dips differ) cost little;
// - a first dip far below the second: q = tan(dipa2) / tan(dipa1) large, the
//   first direction nearly along the strike and a near +-90 degrees, where
//   cos(a) keeps little relative accuracy; the dip is off by about
//   1.4e-6 q degrees (4e-3 for 0.05 against 85), the strike stays accurate;
//   when atan(x) rounds to the float beyond pi/2 (s or the first dip tiny,
//   the plane near vertical) cos(a) comes out negative and so does the dip,
//   just above -90 instead of just below 90;
// - both dips small: the rounding stays as small (strike under 1e-4, dip
//   2e-6 for dips below 0.1 degrees), but the strike of such a nearly horizontal plane
//   moves by about the error of the input dips over tan(dip), an error of
//   the data rather than of the computation.
// Exactly 0 and exactly 90 are handled apart (see Diagnosis). A NaN or an
// infinity in the input gives NaN results; the checks reject such records
// first (truedip/checks.h). In double the same holds with errors about
// 2e-9 (2^-29) times those above, and no negative dip near vertical (the
// double nearest to pi/2 lies below it).
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "truedip/angle_math.h"

namespace kvx::truedip {

// Two apparent dips, or one apparent dip and the strike.
enum class RecordCase : std::uint8_t { two_dips, dip_and_strike };

template <std::floating_point T>
struct Observation {
  T dipa1 = T(0);     // first apparent dip, degrees; the checks keep it in [0, 90]
  T azimuth1 = T(0);  // the direction it was measured along
  T dipa2 = T(0);     // two_dips: the second apparent dip; dip_and_strike: not used
  T azimuth2 = T(0);  // two_dips: the direction of the second dip; dip_and_strike: the strike
  RecordCase kind = RecordCase::two_dips;
};

// How the solution ended. The first three convert the record; the others
// reject it (no strike and dip).
enum class Diagnosis : std::uint8_t {
  converted,                // strike and dip computed
  vertical_plane,           // dip and strike, first dip exactly 90: dip 90, the strike as given
  horizontal_plane,         // dip and strike with |dipa1| < tolerance, or two dips both
                            // exactly 0: strike 0, dip 0
  same_strike_late,         // sin(azimuth1 - azimuth2) exactly 0, or still negative after
                            // one turn of the strike (a huge azimuth in float)
  first_dip_zero,           // two dips, the first exactly 0 and the second not
  vertical_without_strike,  // two dips, both exactly 90
  inconsistent_vertical,    // two dips, one exactly 90 and the other not
};

constexpr bool converts(Diagnosis d) {
  return d == Diagnosis::converted || d == Diagnosis::vertical_plane ||
         d == Diagnosis::horizontal_plane;
}

template <std::floating_point T>
struct Solution {
  Diagnosis diagnosis = Diagnosis::converted;
  T strike = T(0);  // [0, 360), when converts(diagnosis)
  T dip = T(0);     // [0, 90] in exact arithmetic, when converts(diagnosis)
  // Dip and strike only: the strike given had the dip to its left and was
  // turned once, from strike_before_reset (the observation's azimuth2) to
  // strike_after_reset = reduce_angle(before + 180, 360).
  bool strike_reset = false;
  T strike_before_reset = T(0);
  T strike_after_reset = T(0);
  // The second direction (or strike) the solution ended with: azimuth2, or
  // strike_after_reset after a turn.
  T azimuth2 = T(0);
};

// The azimuth of a compass letter: N 0, E 90, S 180, W 270 (any other 0).
template <std::floating_point T>
constexpr T letter_azimuth(char letter) {
  switch (letter) {
    case 'E':
      return T(90);
    case 'S':
      return T(180);
    case 'W':
      return T(270);
    default:
      return T(0);
  }
}

// The observation of an alphanumerical record: 'A' as the second letter
// marks dipa2 as the strike.
//   16 'E' 50 'N'  -> two dips, azimuths 90 and 0
//   16 'W' 200 'A' -> dip and strike, azimuth 270, strike 200
template <std::floating_point T>
constexpr Observation<T> alphanumerical_observation(T dipa1, char letter1, T dipa2, char letter2) {
  const bool with_strike = letter2 == 'A';
  return {dipa1, letter_azimuth<T>(letter1), dipa2,
          with_strike ? dipa2 : letter_azimuth<T>(letter2),
          with_strike ? RecordCase::dip_and_strike : RecordCase::two_dips};
}

// The observation of a numerical record: a second dip within the tolerance
// of 0 marks azimuth2 as the strike.
//   16 90 50 0   -> two dips along 90 and 0
//   16 180 0 200 -> dip and strike, azimuth 180, strike 200
template <std::floating_point T>
Observation<T> numerical_observation(T dipa1, T azimuth1, T dipa2, T azimuth2) {
  const bool with_strike = std::fabs(dipa2) < dip_tolerance<T>;
  return {dipa1, azimuth1, dipa2, azimuth2,
          with_strike ? RecordCase::dip_and_strike : RecordCase::two_dips};
}

namespace detail {

// One apparent dip dipa1 along azimuth1 and the strike azimuth2. A strike
// with the dip to its left (s < 0) is turned round once; sin(x - 180) =
// -sin(x) in exact arithmetic, but in float a huge azimuth can swallow the
// 180 and leave the strike where it was: such a strike cannot be told from
// the direction.
template <std::floating_point T>
Solution<T> solve_dip_and_strike(const Observation<T>& o) {
  Solution<T> out;
  out.azimuth2 = o.azimuth2;
  for (;;) {
    const T s = std::sin(to_radians(o.azimuth1 - out.azimuth2));
    if (std::fabs(o.dipa1) < dip_tolerance<T>) {
      out.diagnosis = Diagnosis::horizontal_plane;
      return out;
    }
    if (s < T(0)) {
      if (out.strike_reset) break;
      out.strike_reset = true;
      out.strike_before_reset = out.azimuth2;
      out.azimuth2 = reduce_angle(out.azimuth2 + T(180), T(360));
      out.strike_after_reset = out.azimuth2;
      continue;
    }
    if (s == T(0)) break;
    out.strike = reduce_angle(out.azimuth2, T(360));
    if (o.dipa1 == T(90)) {
      out.diagnosis = Diagnosis::vertical_plane;
      out.dip = T(90);
    } else {
      out.dip = to_degrees(std::atan(std::tan(to_radians(o.dipa1)) / s));
    }
    return out;
  }
  out.diagnosis = Diagnosis::same_strike_late;
  return out;
}

// Two apparent dips: dipa1 along azimuth1 and dipa2 along azimuth2.
//
// With u = azimuth1 - strike and delta = azimuth1 - azimuth2, the plane gives
// tan(dipa1) = tan(dip) sin(u) and tan(dipa2) = tan(dip) sin(u - delta), so
// q = t2 / t1 = cos(delta) - cot(u) sin(delta), x = (c - q) / s = cot(u) and
// a = atan(x) = 90 - u; then tan(dip) = t1 / cos(a) and the dip direction
// azimuth1 + a lies within 90 degrees of the first direction.
template <std::floating_point T>
Solution<T> solve_two_dips(const Observation<T>& o) {
  Solution<T> out;
  out.azimuth2 = o.azimuth2;
  const T r = to_radians(o.azimuth1 - o.azimuth2);
  const T s = std::sin(r);
  const T c = std::cos(r);
  if (s == T(0)) {
    out.diagnosis = Diagnosis::same_strike_late;
  } else if (o.dipa1 == T(0) && o.dipa2 == T(0)) {
    out.diagnosis = Diagnosis::horizontal_plane;
  } else if (o.dipa1 == T(0)) {
    out.diagnosis = Diagnosis::first_dip_zero;
  } else if (o.dipa1 == T(90) || o.dipa2 == T(90)) {
    out.diagnosis = o.dipa1 == T(90) && o.dipa2 == T(90) ? Diagnosis::vertical_without_strike
                                                         : Diagnosis::inconsistent_vertical;
  } else {
    const T t2 = std::tan(to_radians(o.dipa2));
    const T t1 = std::tan(to_radians(o.dipa1));
    const T q = t2 / t1;
    const T x = (c - q) / s;
    const T a = std::atan(x);
    out.dip = to_degrees(std::atan(t1 / std::cos(a)));
    out.strike = reduce_angle((to_degrees(a) + o.azimuth1) + T(-90), T(360));
  }
  return out;
}

}  // namespace detail

// The strike and true dip of the observed plane, or the reason there are
// none. Examples (float, as the program prints them with one decimal):
//   two dips 16 along 90, 50 along 0     -> strike 283.5, dip 50.8
//   dip 16 along 270, strike 200         -> strike 200.0, dip 17.0
//   dip 16 along 180, strike 200         -> turned to 20: strike 20.0, dip 40.0
//   dip 90 along 90, strike 180          -> turned to 0, vertical_plane, dip 90
//   two dips 90 along 90, 40 along 0     -> inconsistent_vertical
template <std::floating_point T>
Solution<T> solve(const Observation<T>& o) {
  return o.kind == RecordCase::dip_and_strike ? detail::solve_dip_and_strike(o)
                                              : detail::solve_two_dips(o);
}

}  // namespace kvx::truedip
