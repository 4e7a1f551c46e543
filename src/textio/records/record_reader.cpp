// The dip program's data records straight from the unit's read buffer.
//
// The plain line read straight from the buffer, against read_free for every
// record, callgrind on 100k records of bench/whole_run.sh's files
// (bench/dips_speed.sh): 1925 -> 1689 instructions per record
// (alphanumerical), 1985 -> 1774 (numerical), when its values were given to
// read_free's items; the records' own readers, the common forms at once and
// no items, against that reader: 1349 -> 1190 and 1526 -> 1362. Random lines
// are read both ways by tests/textio/records/record_reader_test.cpp and by the
// record fuzz target.
#include "textio/records/record_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/format/freeform_numbers.h"
#include "textio/records/freeform.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The digits at p added to w (w * 10 + digit each); gives the place after
// them. The digit as an unsigned byte less '0': one compare a digit.
inline const char* add_digits(const char* p, std::uint64_t& w) {
  for (;; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) return p;
    w = w * 10 + d;
  }
}

// The values of one line, begin to end. The character at end is the line
// feed or the carriage return before it, which no scan below takes for part
// of a value (nor for a blank), so the scans need no bound but at the
// quotes. Each scan takes the place p and gives the place after what it
// took, or null when the line is not plain there.

// A plain decimal number, converted as both free-form readers convert it
// (exact_decimal); a number of more than 15 digits goes to exact_decimal's
// checks.
inline const char* plain_number(const char* p, float& value) {
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  std::uint64_t w = 0;
  const char* const int_begin = p;
  p = add_digits(p, w);
  std::ptrdiff_t digits = p - int_begin;
  std::ptrdiff_t decimals = 0;
  if (*p == '.') {
    // One decimal, the common case, at once; more by the loop.
    const unsigned d = static_cast<unsigned char>(p[1]) - unsigned{'0'};
    if (d <= 9 && static_cast<unsigned char>(p[2]) - unsigned{'0'} > 9) {
      w = w * 10 + d;
      p += 2;
      decimals = 1;
    } else {
      const char* const frac_begin = ++p;
      p = add_digits(p, w);
      decimals = p - frac_begin;
    }
    digits += decimals;
  }
  if (digits == 0) return nullptr;
  if (digits <= 15) {
    // w < 10^15 < 2^53 and 10^decimals exact: what exact_decimal does
    // after its checks.
    const double number = static_cast<double>(static_cast<std::int64_t>(w)) /
                          pow10_double(static_cast<std::size_t>(decimals));
    value = static_cast<float>(negative ? -number : number);
    return p;
  }
  return freeform_detail::exact_decimal(w, digits, -decimals, negative, value) ? p : nullptr;
}

// A quoted text without doubled quotes, with no tab or carriage return in
// it (the line rules would change those); the empty one is one blank. The
// quote at p; the place after the closing quote, or null.
[[gnu::noinline]] const char* quoted_text(const char* p, const char* end, const char*& at,
                                          std::size_t& length) {
  const char quote = *p;
  const char* const from = p + 1;
  const auto* close =
      static_cast<const char*>(std::memchr(from, quote, static_cast<std::size_t>(end - from)));
  if (close == nullptr || close[1] == quote) return nullptr;
  for (const char* c = from; c != close; ++c) {
    if (*c == '\t' || *c == '\r') return nullptr;
  }
  at = from;
  length = static_cast<std::size_t>(close - from);
  if (length == 0) {
    at = " ";
    length = 1;
  }
  return close + 1;
}

// The same, one character between its quotes (a direction letter) at once.
inline const char* plain_quoted(const char* p, const char* end, const char*& at,
                                std::size_t& length) {
  const char quote = *p;
  if (quote != '\'' && quote != '"') return nullptr;
  if (p + 2 < end && p[2] == quote && p[1] != quote && p[3] != quote && p[1] != '\t' &&
      p[1] != '\r') {
    at = p + 1;
    length = 1;
    return p + 3;
  }
  return quoted_text(p, end, at, length);
}

// The record of a dip program straight from its line, begin to end (end at
// the line feed, or at the carriage return before it). Each value is read
// in its common form at once: a number of digits with at most one decimal,
// a letter between apostrophes, with one blank after it (or the line end);
// anything else at that place (blanks before it, a sign, more decimals, a
// tab) is read by the scans above, as a plain value. Each scan takes the place of the
// value and gives the place after it and the blank that ends it, or null
// when the line is not plain there. The values are given to the record only
// when the whole line is plain.

inline unsigned digit_of(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// The end of a value at p: one blank or tab taken, the line end kept; null
// for anything else.
inline const char* after_value(const char* p, const char* end) {
  if (*p == ' ' || *p == '\t') return p + 1;
  return p == end ? p : nullptr;
}

[[gnu::noinline]] const char* general_real(const char* p, const char* end, float& value) {
  while (is_blank(*p)) ++p;
  p = plain_number(p, value);
  return p != nullptr ? after_value(p, end) : nullptr;
}

// digits[.digit], at most 9 digits before the point; else general_real.
[[gnu::always_inline]] inline const char* record_real(const char* p, const char* end,
                                                      float& value) {
  std::uint64_t w = digit_of(*p);
  if (w > 9) return general_real(p, end, value);
  const char* q = p + 1;
  for (unsigned d; (d = digit_of(*q)) <= 9; ++q) w = w * 10 + d;
  if (q - p > 9) return general_real(p, end, value);
  double number;
  if (*q == '.') {
    const unsigned d = digit_of(q[1]);
    if (d > 9) return general_real(p, end, value);
    // The exact quotient by 10, rounded once: what exact_decimal gives.
    number = static_cast<double>(static_cast<std::int64_t>(w * 10 + d)) / 10.0;
    q += 2;
  } else {
    number = static_cast<double>(static_cast<std::int64_t>(w));
  }
  // A digit after the decimal is not this form; general_real reads it.
  const char* const after = after_value(q, end);
  if (after == nullptr) return general_real(p, end, value);
  value = static_cast<float>(number);
  return after;
}

[[gnu::noinline]] const char* general_letter(const char* p, const char* end, char& letter) {
  while (is_blank(*p)) ++p;
  const char* at;
  std::size_t length;
  p = plain_quoted(p, end, at, length);
  if (p == nullptr) return nullptr;
  letter = *at;  // a one-character field takes the text's first character
  return after_value(p, end);
}

// 'L' (not an apostrophe, a tab or a carriage return); else general_letter.
[[gnu::always_inline]] inline const char* record_letter(const char* p, const char* end,
                                                        char& letter) {
  if (*p == '\'' && p + 2 < end && p[2] == '\'' && p[1] != '\'' && p[1] != '\t' && p[1] != '\r') {
    if (const char* after = after_value(p + 3, end)) {
      letter = p[1];
      return after;
    }
  }
  return general_letter(p, end, letter);
}

const char* record_line_end(const char* begin, const char* end) {
  // A carriage return just before the line feed is dropped by the line
  // rules; one anywhere else stops the reading here.
  return end != begin && end[-1] == '\r' ? end - 1 : end;
}

}  // namespace

IoStatus read_four_reals(int unit, float& a, float& b, float& c, float& d, unsigned branches) {
  struct Values {
    float* out[4];
  } values{{&a, &b, &c, &d}};
  const auto read = [](void* context, const char* begin, const char* end) {
    end = record_line_end(begin, end);
    float v[4];
    const char* p = begin;
    for (float& x : v) {
      p = record_real(p, end, x);
      if (p == nullptr) return false;
    }
    float* const* out = static_cast<Values*>(context)->out;
    for (int i = 0; i < 4; ++i) *out[i] = v[i];
    return true;
  };
  if (read_buffered_line(unit, read, &values)) return IoStatus::success();
  return read_free(unit, {a, b, c, d}, branches);
}

IoStatus read_reals_and_letters(int unit, float& a, char& first, float& b, char& second,
                                unsigned branches) {
  struct Values {
    float* a;
    char* first;
    float* b;
    char* second;
  } values{&a, &first, &b, &second};
  const auto read = [](void* context, const char* begin, const char* end) {
    end = record_line_end(begin, end);
    float x, y;
    char l1, l2;
    const char* p = record_real(begin, end, x);
    if (p != nullptr) p = record_letter(p, end, l1);
    if (p != nullptr) p = record_real(p, end, y);
    if (p != nullptr) p = record_letter(p, end, l2);
    if (p == nullptr) return false;
    const Values& v = *static_cast<Values*>(context);
    *v.a = x;
    *v.first = l1;
    *v.b = y;
    *v.second = l2;
    return true;
  };
  if (read_buffered_line(unit, read, &values)) return IoStatus::success();
  return read_free(unit, {a, std::span<char>(&first, 1), b, std::span<char>(&second, 1)}, branches);
}

}  // namespace kvx
