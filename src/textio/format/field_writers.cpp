// The output of each data descriptor.
#include "textio/format/field_writers.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/format/decimal_digits.h"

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

// Unlike v < 0, this is also true for -0.0, so a negative zero keeps its minus sign in the field.
bool sign_bit(float v) { return std::signbit(v); }

// INF or NaN, with a minus sign when the sign bit is set.
void put_not_finite(LineBuilder& line, float v, int w) {
  const bool nan = std::isnan(v);
  const char* text = sign_bit(v) ? (nan ? "-NaN" : "-INF") : (nan ? "NaN" : "INF");
  put_right(line, text, w);
}

}  // namespace

constinit const std::array<std::uint64_t, 10000> kTenths = [] {
  std::array<std::uint64_t, 10000> t{};
  for (std::uint32_t r = 0; r < 10000; ++r) {
    const std::uint32_t q = r / 10;
    // The digit is widened to 64 bits before the shift, as a shift by 32 is undefined on a 32-bit
    // value. The top three bytes of each entry stay zero, so an entry can move up by as many as
    // three blanks without losing a character.
    t[r] = kThreeDigits[q] | std::uint64_t{'.'} << 24 |
           static_cast<std::uint64_t>('0' + (r - q * 10)) << 32;
  }
  return t;
}();

// Needs 1 <= w <= 8. After stars, x may hold part of a text, so the caller must not use it.
Fixed1 fixed_1_field_rest(float v, int w, std::uint64_t& x) {
  static_assert(std::endian::native == std::endian::little);
  const double y = std::fabs(static_cast<double>(v)) * 100.0;
  // Written as a negated less-than so that not-a-number leaves here too; y >= 1e8 would let it
  // through to the integer conversion, which is undefined for it.
  if (!(y < 1e8)) return Fixed1::general;
  // What is rounded is the exact binary value: 0.95f is 0.94999998..., so t = 94, r = 9 and the
  // field shows 0.9.
  const std::uint32_t r = (static_cast<std::uint32_t>(y) + 5) / 10;  // tenths, rounded
  const bool s = std::signbit(v);
  if (!s && r < 10000 && w >= 5) {
    // The common case, dips and azimuths: "ddd.d" from the table, blanks
    // before it (a value below 1 has its 0: w >= 5 leaves room for it).
    const std::uint32_t q = r / 10;
    const std::uint64_t text = kThreeDigits[q] | std::uint64_t{'.'} << 24 |
                               static_cast<std::uint64_t>('0' + (r - q * 10)) << 32;
    const int blanks = w - 5;  // 0 to 3
    x = blanks == 0 ? text : text << (8 * blanks) | (0x2020202020202020u >> (64 - 8 * blanks));
    return Fixed1::field;
  }
  const int f = w - (s ? 1 : 0) - 2;  // columns for the integer digits
  std::uint32_t q = r / 10;
  // The text starts as the point and its decimal, and the integer digits are then pushed in before
  // them, last digits first: q = 1234 puts in "34", then "12".
  x = static_cast<std::uint64_t>('0' + (r - q * 10)) << 8 | '.';
  int n = 2;
  bool minus;
  if (q == 0) {
    if (f >= 1) {
      x = x << 8 | '0';
      ++n;
    }
    // The sign's column stays taken off f even when no minus is shown: -0.04 with w = 3 has f = 0
    // and gives " .0", not "0.0". put_fixed_general does the same, and the two must agree.
    minus = s && (r != 0 || v == 0.0f);        // a value that rounds to zero has no sign
    if (minus && f < 0) return Fixed1::stars;  // no room for the sign column
  } else {
    int digits = 0;
    for (; q >= 100; q /= 100, digits += 2) {
      const char* pair = &kDigitPairs[(q % 100) * 2];
      x = x << 16 | static_cast<std::uint64_t>(static_cast<unsigned char>(pair[1])) << 8 |
          static_cast<unsigned char>(pair[0]);
    }
    if (q >= 10) {
      const char* pair = &kDigitPairs[q * 2];
      x = x << 16 | static_cast<std::uint64_t>(static_cast<unsigned char>(pair[1])) << 8 |
          static_cast<unsigned char>(pair[0]);
      digits += 2;
    } else {
      x = x << 8 | ('0' + q);
      digits += 1;
    }
    // Seven integer digits, the most possible here, would push characters out of x, but f is at
    // most 6, so that word is never used.
    if (digits > f) return Fixed1::stars;
    n += digits;
    minus = s;
  }
  if (minus) {
    x = x << 8 | '-';
    ++n;
  }
  // Integer digits were already held to f; this catches a value below 1 in a field of one column,
  // where even ".5" does not fit.
  if (n > w) return Fixed1::stars;
  const int blanks = w - n;  // 0 to 6
  // Without blanks the right shift would be by 64, which is undefined.
  if (blanks != 0) x = x << (8 * blanks) | (0x2020202020202020u >> (64 - 8 * blanks));
  return Fixed1::field;
}

std::uint64_t fixed_1_word(float v, int w) {
  std::uint64_t x = 0;
  switch (fixed_1_field(v, w, x)) {
    case Fixed1::field:
      break;
    case Fixed1::stars:
      x = 0x2a2a2a2a2a2a2a2au;
      break;
    case Fixed1::general: {
      // Through a kept buffer, so nothing is allocated.
      static std::string kept;
      // Only infinity, not-a-number and magnitudes from 10^6 up get here. The last need at least 9
      // columns, so with w <= 8 they end as asterisks.
      LineBuilder line(kept);
      put_fixed_general(line, v, w, 1);
      x = 0;
      std::memcpy(&x, line.line().data(), static_cast<std::size_t>(w));
      return x;
    }
  }
  // The mask cuts the eight asterisks down to w; w = 8 is apart because a shift by 64 is
  // undefined.
  return w == 8 ? x : x & ((std::uint64_t{1} << (8 * w)) - 1);
}

void put_fixed(LineBuilder& line, float v, int w, int d) {
  if (d == 1 && w <= 8) {
    std::uint64_t x;
    switch (fixed_1_field(v, w, x)) {
      case Fixed1::field:
        // Eight bytes are copied whatever w is, so the room asked for includes the 8 - w bytes
        // past the field.
        std::memcpy(
            line.room_for_over(static_cast<std::size_t>(w), static_cast<std::size_t>(8 - w)), &x,
            8);
        return;
      case Fixed1::stars:
        return line.stars(static_cast<std::size_t>(w));
      case Fixed1::general:
        break;
    }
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
    // Decimal d is significant digit pos + d: 36.9 with d = 1 has pos 2 and keeps 3 digits; 0.004
    // has pos -2, and the count of -1 gives zero.
    const Digits8 x = expand(v);
    // Beyond 8 digits the count no longer matters; the cap keeps it small.
    shown = round_shown(x, x.pos + (d < 64 ? d : 64));
    to_zero = shown.all_zero();
  }
  std::int64_t length;  // wide: d may be very large
  int int_digits = 0;
  bool lead_zero;
  bool minus = false;
  if (to_zero) {
    lead_zero = f >= 1;
    shown = Shown{};
    length = (lead_zero ? 1 : 0) + 1 + std::int64_t{d};
  } else {
    // The position is taken after rounding, since a carry can add a digit: 99.96 in F4.1 becomes
    // 100.0 and gives asterisks.
    int_digits = shown.pos > 0 ? shown.pos : 0;
    if (int_digits > f) return line.stars(static_cast<std::size_t>(w));
    lead_zero = int_digits == 0 && f >= 1;
    minus = s == 1;
    length = s + int_digits + (lead_zero ? 1 : 0) + 1 + std::int64_t{d};
  }
  if (length > w) return line.stars(static_cast<std::size_t>(w));
  char* p = line.field(static_cast<std::size_t>(w)) + (w - length);
  if (minus) *p++ = '-';
  if (lead_zero) *p++ = '0';
  // Positions past the kept digits read as 0, so 123456789.0f in F11.1 gives "123456800.0".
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
    // One digit stands before the point, hence d + 1. A carry moves pos and so the exponent: 9.96
    // with d = 1 gives 1.0E+01.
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
  for (int i = exp_digits - 1, m = magnitude; i >= 0; --i, m /= 10)
    p[i] = static_cast<char>('0' + m % 10);
}

// Iw.
void put_integer(LineBuilder& line, std::int32_t value, int w) {
  char text[12];
  char* end = text + sizeof text;
  char* p = end;
  // In 64 bits the lowest 32-bit integer can be negated without overflow.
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
  // Unsigned, so that the shift brings in zeros and the loop ends; -1 gives "ffffffff", which just
  // fills the buffer.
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

// The item's kind must already suit the node, as put_item checks before it calls this.
void put_other_item(LineBuilder& line, const LayoutNode& node, const Item& item) {
  const int w = node.width;
  switch (node.data) {
    case DataKind::text:
      return line.text(item.text());
    case DataKind::text_width: {
      const std::string_view t = item.text();
      const auto width = static_cast<std::size_t>(w);
      // A text too long for its width is cut to its first characters, not replaced by asterisks.
      if (t.size() >= width) return line.text(t.substr(0, width));
      return put_right(line, t, w);
    }
    case DataKind::integer:
      return put_integer(line, item.integer(), w);
    case DataKind::hex:
      return put_hex(line, item.integer(), w);
    case DataKind::fixed:
      return put_fixed(line, item.real(), w, node.decimals);
    case DataKind::scientific:
      return put_scientific(line, item.real(), w, node.decimals);
    case DataKind::logical: {
      char* p = line.field(static_cast<std::size_t>(w));
      p[w - 1] = item.logical() ? 'T' : 'F';
      return;
    }
  }
}

}  // namespace kvx
