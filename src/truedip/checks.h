// The checks of one record before its conversion, as pure functions: they
// name the first check that fails (or none) and write nothing. The dip
// program shows each failure in an error frame and rejects the record.
//
// The checks run in a fixed order and the first that fails decides.
// Letters are compared exactly, upper case only. A dip passes its range
// test when 0 <= dip <= 90 (0 and 90 pass); a NaN fails it. A direction or a
// strike that is NaN or infinite fails its own check, raised where the
// sequence deals with that value.
//
// Alphanumerical record (dip letter dip letter, 'A' second marks a strike):
//   1 first letter E, W, N or S           -> first_letter
//   2 second letter E, W, N, S or A       -> second_letter
//   3 the two letters not on one axis     -> same_axis   ('A' always passes)
//   4 second dip in [0, 90]; with 'A' the strike instead must be finite
//                                          -> second_dip_range, strike_not_finite
//   5 first dip in [0, 90]                -> first_dip_range
// Numerical record (dip azimuth dip azimuth; a second dip within the
// tolerance of 0 marks the fourth value as the strike):
//   1 second dip in [0, 90]               -> second_dip_range
//   2 first azimuth finite                -> first_direction_not_finite
//   3 second azimuth (or strike) finite   -> second_direction_not_finite,
//                                             strike_not_finite
//   4 the two not equal modulo 180 within the tolerance: with
//     dd = reduce_angle(az2 - az1, 180), |dd| < tol or |180 - dd| < tol
//                                          -> same_direction_early
//   5 first dip in [0, 90]                -> first_dip_range
// Examples (alphanumerical): 20 'e' 30 'N' first_letter; 20 'E' 30 'W'
// same_axis; 20 'E' 200 'A' passes; 16 'W' inf 'A' strike_not_finite.
// (Numerical): 20 10 30 190 same_direction_early with dd 0; 16 90 50 inf
// second_direction_not_finite; 16 90 0 inf strike_not_finite; nan 90 50 0
// first_dip_range.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "truedip/angle_math.h"

namespace kvx::truedip {

enum class CheckFailure : std::uint8_t {
  none,                         // every check passed
  first_letter,                 // first letter not E, W, N, S
  second_letter,                // second letter not E, W, N, S, A
  same_axis,                    // both letters on one axis (E-W or N-S)
  second_dip_range,             // second dip not in [0, 90] (NaN included)
  strike_not_finite,            // the strike is NaN or infinite
  first_direction_not_finite,   // numerical: the first azimuth is NaN or infinite
  second_direction_not_finite,  // numerical: the second azimuth is NaN or infinite
  same_direction_early,         // numerical: the azimuths equal modulo 180
  first_dip_range,              // first dip not in [0, 90] (NaN included)
};

template <std::floating_point T>
struct CheckResult {
  CheckFailure failure = CheckFailure::none;
  T dd = T(0);  // same_direction_early: the difference reduced modulo 180
};

// A dip outside [0, 90]; NaN counts as outside.
template <std::floating_point T>
constexpr bool dip_out_of_range(T dip) {
  return !(dip >= T(0) && dip <= T(90));
}

constexpr bool is_compass(char c) { return c == 'E' || c == 'W' || c == 'S' || c == 'N'; }
constexpr bool is_east_west(char c) { return c == 'E' || c == 'W'; }
constexpr bool is_north_south(char c) { return c == 'S' || c == 'N'; }

// The checks of an alphanumerical record: dipa1 letter1 dipa2 letter2.
template <std::floating_point T>
CheckFailure check_alphanumerical(T dipa1, char letter1, T dipa2, char letter2) {
  if (!is_compass(letter1)) return CheckFailure::first_letter;
  if (!is_compass(letter2) && letter2 != 'A') return CheckFailure::second_letter;
  if ((is_east_west(letter2) && !is_north_south(letter1)) ||
      (is_north_south(letter2) && !is_east_west(letter1))) {
    return CheckFailure::same_axis;
  }
  if (letter2 == 'A') {
    if (!std::isfinite(dipa2)) return CheckFailure::strike_not_finite;
  } else if (dip_out_of_range(dipa2)) {
    return CheckFailure::second_dip_range;
  }
  if (dip_out_of_range(dipa1)) return CheckFailure::first_dip_range;
  return CheckFailure::none;
}

// The checks of a numerical record: dipa1 azimuth1 dipa2 azimuth2.
template <std::floating_point T>
CheckResult<T> check_numerical(T dipa1, T azimuth1, T dipa2, T azimuth2) {
  if (dip_out_of_range(dipa2)) return {CheckFailure::second_dip_range};
  if (!std::isfinite(azimuth1)) return {CheckFailure::first_direction_not_finite};
  if (!std::isfinite(azimuth2)) {
    return {std::fabs(dipa2) < dip_tolerance<T> ? CheckFailure::strike_not_finite
                                                : CheckFailure::second_direction_not_finite};
  }
  const T dd = reduce_angle(azimuth2 - azimuth1, T(180));
  if (std::fabs(dd) < dip_tolerance<T> || std::fabs(T(180) - dd) < dip_tolerance<T>) {
    return {CheckFailure::same_direction_early, dd};
  }
  if (dip_out_of_range(dipa1)) return {CheckFailure::first_dip_range};
  return {};
}

}  // namespace kvx::truedip
