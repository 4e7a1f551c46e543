// The output of each data descriptor.
#include "textio/field_writers.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "textio/decimal_digits.h"
#include "textio/powers_of_ten.h"

namespace kvx {

namespace {

// Writes text right-aligned in a field of width w, or w asterisks when it is
// longer than w.
void put_right(LineBuilder& line, std::string_view text, int w) {
  const auto width = static_cast<std::size_t>(w);
  if (text.size() > width) return line.stars(width);
  char* p = line.field(width);
  std::memcpy(p + (width - text.size()), text.data(), text.size());
}

// Tests the bit, not v < 0, so that -0.0 and a NaN with its sign set count as negative.
bool sign_bit(float v) { return std::signbit(v); }

// INF or NaN, with a minus sign when the sign bit is set.
void put_not_finite(LineBuilder& line, float v, int w) {
  const bool nan = std::isnan(v);
  const char* text = sign_bit(v) ? (nan ? "-NaN" : "-INF") : (nan ? "NaN" : "INF");
  put_right(line, text, w);
}

// Fw.d for the common short case, at once: false (nothing written) for every
// other value, which then takes the digit-string path below.
//
// With |v| = m * 2^e (m < 2^24) and d <= 11, y = |v| * 10^(d+1) =
// m * 5^(d+1) * 2^(e+d+1) has fewer than 53 significant bits, so the double
// product is exact and t = floor(y) holds the exact decimal digits of |v| up
// to the (d+1)th decimal. Below 10^8, t has at most 8 digits and the shown
// digits, d decimals, at most 7: the 8-digit truncated expansion holds them
// all and the deciding digit, the last digit of t, unchanged. Rounding half
// up on the string is then r = t / 10 + (last digit >= 5) = (t + 5) / 10,
// the shown digits as one number. Not-a-number and infinity fail the test y < 10^8.
//   f6.1 36.9f: t = 3690 (36.900001525...), r = 369 -> "  36.9"
//   f6.1 9.96f: t = 996, r = 100 -> "  10.0"
// Measured against the general path for every value, 100k records: 5016 ->
// 4147 instructions per record (alphanumerical), 5885 -> 4619 (numerical).
// Both paths are compared by tests/textio/layout_fixed_paths_test.cpp.
bool put_fixed_short(LineBuilder& line, float v, int w, int d) {
  if (d < 0 || d + 1 > 12) return false;
  const double y = std::fabs(static_cast<double>(v)) * pow10_double(static_cast<std::size_t>(d + 1));
  if (!(y < 1e8)) return false;
  const auto t = static_cast<std::uint32_t>(y);
  const std::uint32_t r = (t + 5) / 10;  // t / 10, plus one when its last digit is 5 or more
  const int s = std::signbit(v) ? 1 : 0;
  const int f = w - s - d - 1;  // columns for the integer digits
  const std::uint64_t whole = d == 1 ? r / 10 : r / kPow10[static_cast<std::size_t>(d)];
  const int int_digits = whole == 0 ? 0 : digit_count(whole);
  bool minus = false;
  if (r != 0 || v == 0.0f) {  // else it rounds to zero: no sign
    if (int_digits > f) {
      line.stars(static_cast<std::size_t>(w));
      return true;
    }
    minus = s == 1;
  }
  const bool lead_zero = int_digits == 0 && f >= 1;
  const int length = (minus ? 1 : 0) + int_digits + (lead_zero ? 1 : 0) + 1 + d;
  if (length > w) {
    line.stars(static_cast<std::size_t>(w));
    return true;
  }
  // Blanks, then from the right end of the field: decimals, point, integer
  // digits two at a time.
  constexpr std::size_t kBlankRun = 16;
  char* const begin = line.room_for_over(static_cast<std::size_t>(w), kBlankRun);
  if (static_cast<std::size_t>(w) <= kBlankRun) {
    std::memcpy(begin, "                ", kBlankRun);
  } else {
    std::memset(begin, ' ', static_cast<std::size_t>(w));
  }
  char* p = begin + w;
  std::uint32_t q = r;
  for (int i = 0; i < d; ++i) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  *--p = '.';
  while (q >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[(q % 100) * 2], 2);
    q /= 100;
  }
  if (q != 0) *--p = static_cast<char>('0' + q);
  if (lead_zero) *--p = '0';
  if (minus) *--p = '-';
  return true;
}

}  // namespace

void put_fixed(LineBuilder& line, float v, int w, int d) {
  if (d == 1 && w <= 8) {
    std::uint64_t x;
    switch (fixed_1_field(v, w, x)) {
      case Fixed1::field:
        std::memcpy(line.room_for_over(static_cast<std::size_t>(w), static_cast<std::size_t>(8 - w)),
                    &x, 8);
        return;
      case Fixed1::stars: return line.stars(static_cast<std::size_t>(w));
      case Fixed1::general: break;
    }
  } else if (put_fixed_short(line, v, w, d)) {
    return;
  }
  put_fixed_general(line, v, w, d);
}

void put_fixed_general(LineBuilder& line, float v, int w, int d) {
  if (!std::isfinite(v)) return put_not_finite(line, v, w);
  const int s = sign_bit(v) ? 1 : 0;
  const int f = w - s - d - 1;  // columns for the integer digits
  Shown shown{};                // exact zero: no digit, point at 0
  bool to_zero = false;         // a value other than zero that rounds to zero
  if (v != 0.0f) {
    // x.pos + d digits reach down to the last decimal. For 9.96 with d = 1 that is 2; the carry
    // gives "100" with pos 2, shown as 10.0.
    const Digits8 x = expand(v);
    // Beyond 8 digits the count no longer matters; the cap keeps it small.
    shown = round_shown(x, x.pos + (d < 64 ? d : 64));
    to_zero = shown.all_zero();
  }
  std::int64_t length;  // wide: d may be very large
  int int_digits = 0;
  bool lead_zero;
  bool minus = false;
  // A value rounded to zero loses its sign, yet f has already given up the sign column: in F3.1,
  // 0.04 gives 0.0 but -0.04 gives .0 after a blank. An exact -0.0 takes the other branch and
  // keeps its minus.
  if (to_zero) {
    lead_zero = f >= 1;
    shown = Shown{};
    length = (lead_zero ? 1 : 0) + 1 + std::int64_t{d};
  } else {
    int_digits = shown.pos > 0 ? shown.pos : 0;
    if (int_digits > f) return line.stars(static_cast<std::size_t>(w));
    // The zero before the point is dropped when there is no column for it: 0.5 in F2.1 is .5, not
    // asterisks.
    lead_zero = int_digits == 0 && f >= 1;
    minus = s == 1;
    length = s + int_digits + (lead_zero ? 1 : 0) + 1 + std::int64_t{d};
  }
  if (length > w) return line.stars(static_cast<std::size_t>(w));
  char* p = line.field(static_cast<std::size_t>(w)) + (w - length);
  if (minus) *p++ = '-';
  if (lead_zero) *p++ = '0';
  // at() gives 0 outside the stored digits, on both sides: 0.05 in F6.2 has the digit 5 with pos
  // -1, so the decimals read at(-1) = 0 and at(0) = 5.
  for (int i = 0; i < int_digits; ++i) *p++ = shown.at(i);
  *p++ = '.';
  // The first decimal is digit number pos of the shown string.
  for (int i = 0; i < d; ++i) *p++ = shown.at(shown.pos + i);
}

namespace {

// ESw.d.
void put_scientific(LineBuilder& line, float v, int w, int d) {
  if (!std::isfinite(v)) return put_not_finite(line, v, w);
  const int s = sign_bit(v) ? 1 : 0;
  Shown shown{};
  int e = 0;
  if (v != 0.0f) {
    shown = round_shown(expand(v), d < 64 ? d + 1 : 64);
    e = shown.pos - 1;
  }
  const int magnitude = e < 0 ? -e : e;
  const int exp_digits = magnitude >= 100 ? 3 : 2;  // binary32: |e| <= 45
  const std::int64_t length = s + 2 + std::int64_t{d} + 2 + exp_digits;
  if (length > w) return line.stars(static_cast<std::size_t>(w));
  char* p = line.field(static_cast<std::size_t>(w)) + (w - length);
  if (s) *p++ = '-';
  *p++ = shown.at(0);
  *p++ = '.';
  for (int i = 1; i <= d; ++i) *p++ = shown.at(i);
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  for (int i = exp_digits - 1, m = magnitude; i >= 0; --i, m /= 10) p[i] = static_cast<char>('0' + m % 10);
}

// Iw.
void put_integer(LineBuilder& line, std::int32_t value, int w) {
  char text[12];
  char* end = text + sizeof text;
  char* p = end;
  // Widened first because -2147483648 has no positive counterpart in 32 bits.
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  put_right(line, std::string_view(p, static_cast<std::size_t>(end - p)), w);
}

// Zw.
void put_hex(LineBuilder& line, std::int32_t value, int w) {
  char text[8];
  char* end = text + sizeof text;
  char* p = end;
  // Unsigned, so a negative value prints as its two's complement, -1 as ffffffff, and the shift
  // brings in zeros that end the loop.
  auto v = static_cast<std::uint32_t>(value);
  do {
    *--p = "0123456789abcdef"[v & 0xfu];
    v >>= 4;
  } while (v != 0);
  put_right(line, std::string_view(p, static_cast<std::size_t>(end - p)), w);
}

}  // namespace

void put_wrong_kind(LineBuilder& line, const LayoutNode& node) {
  line.stars(node.data == DataKind::text ? 1 : static_cast<std::size_t>(node.width));
}

void put_other_item(LineBuilder& line, const LayoutNode& node, const Item& item) {
  const int w = node.width;
  switch (node.data) {
    case DataKind::text:
      return line.text(item.text());
    case DataKind::text_width: {
      const std::string_view t = item.text();
      const auto width = static_cast<std::size_t>(w);
      if (t.size() >= width) return line.text(t.substr(0, width));
      return put_right(line, t, w);
    }
    case DataKind::integer: return put_integer(line, item.integer(), w);
    case DataKind::hex: return put_hex(line, item.integer(), w);
    case DataKind::fixed: return put_fixed(line, item.real(), w, node.decimals);
    case DataKind::scientific: return put_scientific(line, item.real(), w, node.decimals);
    case DataKind::logical: {
      char* p = line.field(static_cast<std::size_t>(w));
      p[w - 1] = item.logical() ? 'T' : 'F';
      return;
    }
  }
}

}  // namespace kvx
