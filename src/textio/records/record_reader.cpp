// A data record straight from the unit's read buffer.
//
// Measured against read_free for every record (the same binary with this
// reader's body replaced by the call of read_free), callgrind on 100k
// records of bench/whole_run.sh's files (bench/dips_speed.sh): 1925 -> 1689
// instructions per record (alphanumerical), 1985 -> 1774 (numerical).
// Random lines are read both ways by tests/textio/records/record_reader_test.cpp and
// by the record fuzz target.
#include "textio/records/record_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/format/freeform_numbers.h"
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

// Each value is given to its item as soon as it is known to be followed by
// a blank or the line end. When a later one is not plain, read_free reads
// the line again from its start and gives the same values to those items
// (plain values separated by blanks are read alike by both).
bool read_plain(const char* p, const char* end, std::span<const ReadItem> items) {
  for (const ReadItem& item : items) {
    while (is_blank(*p)) ++p;
    switch (item.kind()) {
      case ReadItem::Kind::real: {
        float value;
        p = plain_number(p, value);
        if (p == nullptr || !(is_blank(*p) || p == end)) return false;
        *item.real() = value;
        break;
      }
      case ReadItem::Kind::text: {
        const char* at;
        std::size_t length;
        p = plain_quoted(p, end, at, length);
        if (p == nullptr || !(is_blank(*p) || p == end)) return false;
        const std::span<char> field = item.text();
        if (field.size() == 1) {
          field[0] = *at;  // a direction letter
        } else {
          assign_fixed(field, std::string_view(at, length));
        }
        break;
      }
      case ReadItem::Kind::integer:
        return false;
    }
  }
  return true;
}

}  // namespace

IoStatus read_free_record(int unit, std::span<const ReadItem> items, unsigned branches) {
  const auto read = [](void* context, const char* begin, const char* end) {
    // A carriage return just before the line feed is dropped by the line
    // rules; one anywhere else stops the reading here.
    if (end != begin && end[-1] == '\r') --end;
    return read_plain(begin, end, *static_cast<std::span<const ReadItem>*>(context));
  };
  if (read_buffered_line(unit, read, &items)) return IoStatus::success();
  return read_free(unit, items, branches);
}

}  // namespace kvx
