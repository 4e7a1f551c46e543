// The output of each data descriptor, written at the current column of the
// line under construction. A field too narrow for its value gives asterisks.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/format/layout_plan.h"
#include "textio/format/line_builder.h"

namespace kvx {

// Fw.d: Fw.1 with w <= 8 by fixed_1_field when it applies, else by the
// general path.
void put_fixed(LineBuilder& line, float v, int w, int d);
// Fw.d by the 8-digit expansion, for every value.
void put_fixed_general(LineBuilder& line, float v, int w, int d);

// An item whose kind does not suit its descriptor: asterisks, as many as
// the width, one for A.
void put_wrong_kind(LineBuilder& line, const LayoutNode& node);
// Any data descriptor with its item, by its data kind.
void put_other_item(LineBuilder& line, const LayoutNode& node, const Item& item);

// "000102...9899": the two digits of 0 to 99.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Fw.1 with w <= 8 (the f6.1 and f7.1 of the program) at once.
//
// With |v| = m * 2^e (m < 2^24), y = |v| * 100 = m * 25 * 2^(e+2) has fewer
// than 53 significant bits, so the double product is exact and t = floor(y)
// holds the exact decimal digits of |v| up to the second decimal. Below
// 10^8, t has at most 8 digits and the shown digits at most 7: the 8-digit
// truncated expansion of the general path holds them all and the deciding
// digit, the last digit of t, unchanged. Rounding half up on the string is
// then r = (t + 5) / 10, the shown digits as one number (tenths). Infinity
// and not-a-number fail the test y < 10^8 and take the general path.
//   36.9f: t = 3690 (36.900001525...), r = 369 -> "  36.9"
//   9.96f: t = 996, r = 100 -> "  10.0"
// The field is built in one 64-bit word: characters are put in from the
// right, each new one shifted in at the low end, which is the left end of
// the field in memory (little-endian order); the blanks to the left of the
// text come last. Gives the word in x (its first w bytes are the field),
// asterisks, or general (nothing set) for the general path.
// Measured against the general path for every F6.1 and F7.1, 100k records:
// 4284 -> 2758 instructions per record (alphanumerical), 5318 -> 3053
// (numerical); the table of three digits alone 2841 -> 2758 and 3196 -> 3053.
// Compared with the general path by tests/textio/format/layout_fixed_paths_test.cpp.
enum class Fixed1 : std::uint8_t { field, stars, general };

// The integer part of a positive value below 1000 as three characters in
// memory order, blanks before the digits: 7 -> "  7", 45 -> " 45".
inline constexpr auto kThreeDigits = [] {
  std::array<std::uint32_t, 1000> t{};
  for (std::uint32_t q = 0; q < 1000; ++q) {
    const std::uint32_t c0 = q >= 100 ? '0' + q / 100 : ' ';
    const std::uint32_t c1 = q >= 10 ? '0' + q / 10 % 10 : ' ';
    t[q] = c0 | c1 << 8 | ('0' + q % 10) << 16;
  }
  return t;
}();
// The cases of fixed_1_field other than its common one (field_writers.cpp).
Fixed1 fixed_1_field_rest(float v, int w, std::uint64_t& x);

// The field "ddd.d" of r tenths (r < 10000) as five characters in memory
// order, blanks before the digits: 7 -> "  0.7", 369 -> " 36.9". One
// lookup in place of the two divisions by ten and the joining of the three
// digits and the decimal (80 KiB, of which dips and azimuths touch the
// first 29; 100k records, callgrind: 1736 -> 1689 instructions per record,
// alphanumerical, 1849 -> 1774 numerical).
extern const std::array<std::uint64_t, 10000> kTenths;

// The bits of the greatest float v with v * 100 < 99995 (the product in
// double, exact): the floats of the sign bit clear that are at most this
// are, in their bits' order, the non-negative values below 999.95; a
// negative value, infinity and not-a-number lie beyond it.
inline constexpr std::uint32_t kCommonFixed1Last = [] {
  std::uint32_t u = std::bit_cast<std::uint32_t>(999.95f);
  while (static_cast<double>(std::bit_cast<float>(u)) * 100.0 >= 99995.0) --u;
  while (static_cast<double>(std::bit_cast<float>(u + 1)) * 100.0 < 99995.0) ++u;
  return u;
}();

// The common case, dips and azimuths: a non-negative value below 999.95
// (t = floor(y) < 99995, so r < 10000) in a field of at least 5, "ddd.d"
// from the table with blanks before it (a value below 1 has its 0). Sets x
// and gives true; false (x not set) for every other case. Inline, for the
// writers of result lines, which take it for every value. The range is
// one compare of the value's bits (100k records, callgrind: 1190 -> 1169
// instructions per record, alphanumerical, 1362 -> 1330 numerical, against
// y < 99995 and the sign bit tested apart).
[[gnu::always_inline]] inline bool fixed_1_common(float v, int w, std::uint64_t& x) {
  static_assert(std::endian::native == std::endian::little);
  if (std::bit_cast<std::uint32_t>(v) > kCommonFixed1Last || w < 5) return false;
  const double y = static_cast<double>(v) * 100.0;
  const std::uint32_t r = (static_cast<std::uint32_t>(y) + 5) / 10;  // tenths, rounded
  const std::uint64_t text = kTenths[r];
  const int blanks = w - 5;  // 0 to 3
  x = blanks == 0 ? text : text << (8 * blanks) | (0x2020202020202020u >> (64 - 8 * blanks));
  return true;
}

[[gnu::always_inline]] inline Fixed1 fixed_1_field(float v, int w, std::uint64_t& x) {
  return fixed_1_common(v, w, x) ? Fixed1::field : fixed_1_field_rest(v, w, x);
}

// Fw.1 with w <= 8 of any value, as the layouts write it: the w characters
// in the word's low bytes (memory order), its other bytes zero. For the
// values fixed_1_common does not take; out of line.
std::uint64_t fixed_1_word(float v, int w);

// One data descriptor with its item, within a walk that has made sure of
// the room of the unchecked forms (Op): those at once, the others through
// put_other_item.
[[gnu::always_inline]] inline void put_item(LineBuilder& line, const LayoutNode& node,
                                            const Item& item) {
  if (item.kind() != node.want) return put_wrong_kind(line, node);
  switch (node.op) {
    case Op::text_1: {
      const std::string_view t = item.text();
      *line.take(1) = t.empty() ? ' ' : t[0];
      return;
    }
    case Op::text:
      return line.text(item.text());
    case Op::fixed_1:
    case Op::fixed_1_text_1: {
      std::uint64_t x;
      switch (fixed_1_field(item.real(), node.width, x)) {
        case Fixed1::field:
          std::memcpy(line.take(static_cast<std::size_t>(node.width)), &x, 8);
          return;
        case Fixed1::stars:
          return line.stars(static_cast<std::size_t>(node.width));
        case Fixed1::general:
          return put_fixed_general(line, item.real(), node.width, 1);
      }
      return;
    }
    default:
      return put_other_item(line, node, item);
  }
}

}  // namespace kvx
