// Where korvanplot's numbers become text: in the picture, the legend, the
// tables and the messages. Each form is one function here, so one number is
// written alike wherever it appears. (JSON numbers are the JSON writer's:
// plot/output/json_writer.h; digit grouping is textio/base/write_fully.h's,
// shared with korvandelix.)
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "orient/attitude.h"
#include "textio/base/powers_of_ten.h"

namespace kvx::plot {

// A number with at most `decimals` decimals, trailing zeros dropped:
// 12.50 -> "12.5", 3.0 -> "3", -0.001 -> "0".
void append_number(std::string& out, double value, int decimals = 2);
std::string number_text(double value, int decimals = 2);
// units / 10^decimals exactly, trailing zeros dropped: (-1250, 2) -> "-12.5".
void append_scaled(std::string& out, std::int64_t units, int decimals);

// Exactly `decimals` decimals (0 to 15), rounded half away from zero from
// the value's units (the value times 10^decimals, in double), the fast form
// for tables: (0.125, 2) -> "0.13", (-0.04, 1) -> "0.0", (3, 1) -> "3.0";
// "nan", "inf" and "-inf" for values that are not finite. write_fixed
// writes the same at `at`, which has room for kFixedTextMax characters (a
// sign, the 309 digits of the largest double, the point and 15 decimals),
// and returns the end of what it wrote.
void append_fixed(std::string& out, double value, int decimals);
inline constexpr std::size_t kFixedTextMax = 326;
inline char* write_fixed(char* at, double value, int decimals);

// Exactly `decimals` decimals, rounded as printf rounds the binary value:
// (5.25, 1) -> "5.2", (3.0, 1) -> "3.0".
std::string fixed_text(double value, int decimals);

// A value as the user may have typed it, in six significant digits at
// most, as printf's %g writes it: 10 -> "10", 2.5 -> "2.5", 1e-07 -> "1e-07".
std::string general_text(double value);

// An angle in a reason's words: one decimal below 9.95 degrees, else whole,
// with the degree sign: "8.0°", "12°".
std::string degrees_text(double value);

// How a plane's attitude is written: strike/dip by the right-hand rule (the
// plane dips to the right of its strike), or dip direction/dip.
enum class Notation { rhr, dip_direction };

// "045/30": a plane's strike and dip (right-hand rule) in three and two
// digits, rounded to whole degrees.
std::string strike_dip_text(const orient::StrikeDip& sd);
// "135/30": the same plane by its dip direction (the strike + 90 degrees by
// the right-hand rule) and dip, in three and two digits, whole degrees.
std::string dip_direction_dip_text(const orient::StrikeDip& sd);
// The plane in the notation asked for.
std::string plane_text(const orient::StrikeDip& sd, Notation notation);
// "123/45": an axis's trend and plunge by the one rule for axes
// (orient::axis_trend_plunge), in three and two digits.
std::string trend_plunge_text(const orient::Vec3& axis);

// "#rrggbb" of components 0 to 255.
std::string colour_text(int red, int green, int blue);

namespace numbers_detail {

// "000102...9899": the two digits of 0 to 99.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The characters of n (0 to 99) as a 16-bit word in memory order.
inline std::uint64_t digit_pair(std::uint32_t n) {
  std::uint16_t pair;
  std::memcpy(&pair, &kDigitPairs[2 * n], 2);
  return pair;
}

// write_fixed for every value (numbers.cpp).
char* write_fixed_long(char* at, double value, int decimals);

}  // namespace numbers_detail

// The common number at once, inline, so that the numbers of a row overlap
// in the processor: at most 7 decimals and fewer than 10^8 units (a table's
// angles). The rounding is the truncation plus one where the exact
// remainder (magnitude - units, exact: both are in one binade, or units is
// 0) is a half or more, what llround does, added rather than branched on.
// The eight digits are made in one 64-bit word two at a time (memory
// order: the first digit in its low byte) and those shown moved out of it
// in two stores of eight bytes, without a loop or a branch on the digits.
// Measured against llround and a character at a time appended to the
// string, in a loop of 200,000 rows of 12 numbers as the uncertainty
// table's: 2,714 -> 1,290 instructions a row (callgrind), 226 -> 154 ns a
// row (206 ns out of line).
// tests/plot/text/numbers_test.cpp compares it with llround on random
// values.
inline char* write_fixed(char* at, double value, int decimals) {
  static_assert(std::endian::native == std::endian::little);
  using numbers_detail::digit_pair;
  if (decimals < 0 || decimals > 7) return numbers_detail::write_fixed_long(at, value, decimals);
  const double scaled = value * pow10_double(static_cast<std::size_t>(decimals));
  const double magnitude = std::fabs(scaled);
  if (!(magnitude < 99'999'999.5)) return numbers_detail::write_fixed_long(at, value, decimals);
  auto units = static_cast<std::uint32_t>(magnitude);
  units += magnitude - static_cast<double>(units) >= 0.5 ? 1 : 0;
  if (scaled < 0.0 && units != 0) *at++ = '-';
  const std::uint32_t high = units / 10000;
  const std::uint32_t low = units - high * 10000;
  const std::uint64_t eight = digit_pair(high / 100) | digit_pair(high % 100) << 16 |
                              digit_pair(low / 100) << 32 | digit_pair(low % 100) << 48;
  // The digits shown: those of the value, and at least one before the point.
  const int length = 1 + (units >= 10) + (units >= 100) + (units >= 1000) + (units >= 10000) +
                     (units >= 100000) + (units >= 1000000) + (units >= 10000000);
  const int shown = length > decimals ? length : decimals + 1;
  const std::uint64_t whole = eight >> (8 * (8 - shown));
  std::memcpy(at, &whole, 8);
  at += shown - decimals;
  if (decimals == 0) return at;
  *at = '.';
  const std::uint64_t fraction = eight >> (8 * (8 - decimals));
  std::memcpy(at + 1, &fraction, 8);
  return at + 1 + decimals;
}

}  // namespace kvx::plot
