// The number tokens of free-form reading (textio/records/freeform.h): integers, and
// reals converted exactly. Used by the free-form readers only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/base/powers_of_ten.h"

namespace kvx::freeform_detail {

// An integer token: an optional sign, then one or more digits, of a value
// within the signed 32-bit range.
//   legal: "12"  "-7"  "+0"  "-2147483648"  "007"
//   illegal: ""  "-"  "1.0"  "1e3"  "12a"  "'3'"  "2147483648"
bool convert_integer(std::string_view token, std::int32_t& value);

// The common short number at once, from its digits as one integer w (of
// `digits` digits, leading zeros included or not) and its power of ten e10:
// when w < 2^53 and |e10| <= 18, w and 10^|e10| are exact doubles, so w * p
// or w / p is rounded once and is the double nearest to the decimal value,
// the same double that from_chars gives. False (nothing set) for every other
// number, which then takes from_chars. Both readers come here (inline: the
// plain-line reader calls it for every value).
//   "36.9" -> 369 / 10;  "1.5e3" -> 15 * 100;  "0.000123" -> 123 / 10^6
// Measured against from_chars for every number, 100k records: 3816 -> 2758
// instructions per record (alphanumerical), 4677 -> 3053 (numerical).
// Checked against from_chars by tests/textio/format/freeform_numbers_test.cpp.
inline bool exact_decimal(std::uint64_t w, std::ptrdiff_t digits, std::int64_t e10, bool negative,
                          float& value) {
  if (digits > 19 || w >= (std::uint64_t{1} << 53)) return false;
  if (e10 < -static_cast<std::int64_t>(kMaxPow10Double) ||
      e10 > static_cast<std::int64_t>(kMaxPow10Double))
    return false;
  const double x = static_cast<double>(static_cast<std::int64_t>(w));
  const double number = e10 >= 0 ? x * pow10_double(static_cast<std::size_t>(e10))
                                 : x / pow10_double(static_cast<std::size_t>(-e10));
  value = static_cast<float>(negative ? -number : number);
  return true;
}

// A real token:
//   [sign] [digits] [. [digits]] [exponent]
//   exponent: letter [sign] [digits]  |  sign [digits]
//   letter:   E, D or Q, either case (the exponent after Q is not applied)
// Missing digits count as zero. A token whose first character after the sign
// is I or N (either case) is infinity or not-a-number with that sign; the rest
// of it is not looked at.
//   legal: "16"  "-.5"  "1.5e1"  "1.5-3" (0.0015)  "2d+2"  "."  "E"  "7q9" (7)
//          "North" (NaN)  "-inf"
//   illegal: "3O"  "1.2.3"  "1e5e3"  "1e+-5"  "1-5-3"  "1e5.0"  "'5'"  "1*2"
// The decimal value is converted in double precision (correctly rounded),
// then rounded to single precision. Values beyond the double range give
// infinity or zero; beyond the single range the conversion to single
// precision gives infinity.
bool convert_real(std::string_view token, float& value);

}  // namespace kvx::freeform_detail
