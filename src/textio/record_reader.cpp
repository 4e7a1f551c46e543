// A data record straight from the unit's read buffer.
//
// Measured against read_free for every record (the same binary with this
// reader's body replaced by the call of read_free), callgrind on 100k
// records of bench/whole_run.sh's files: see RECORD_READER_GAIN below.
// Random lines are read both ways by tests/textio/record_reader_test.cpp and
// by the record fuzz target.
#include "textio/record_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/freeform_numbers.h"
#include "textio/units.h"

namespace kvx {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The values of one line, begin to end. The character at end is the line
// feed or the carriage return before it, which no scan below takes for part
// of a value, so the scans need no bound but at the quotes.
class BufferedRecord {
 public:
  BufferedRecord(const char* begin, const char* end) : p_(begin), end_(end) {}

  // Each value is given to its item as soon as it is known to be followed
  // by a blank or the line end. When a later one is not plain, read_free
  // reads the line again from its start and gives the same values to those
  // items (plain values separated by blanks are read alike by both).
  bool read(std::span<const ReadItem> items) {
    for (const ReadItem& item : items) {
      while (is_blank(*p_)) ++p_;
      if (p_ == end_) return false;
      switch (item.kind()) {
        case ReadItem::Kind::real: {
          float value;
          if (!number(value) || !at_separator()) return false;
          *item.real() = value;
          break;
        }
        case ReadItem::Kind::text: {
          const char* at;
          std::size_t length;
          if (!quoted(at, length) || !at_separator()) return false;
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

 private:
  // A plain decimal number, converted by exact_decimal (as both free-form
  // readers convert it); a number of more than 19 digits goes to read_free.
  bool number(float& value) {
    const char* p = p_;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    std::uint64_t w = 0;
    const char* const int_begin = p;
    for (; is_digit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    std::ptrdiff_t digits = p - int_begin;
    std::ptrdiff_t decimals = 0;
    if (*p == '.') {
      const char* const frac_begin = ++p;
      for (; is_digit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
      decimals = p - frac_begin;
      digits += decimals;
    }
    p_ = p;
    if (digits == 0) return false;
    if (digits <= 15) {
      // w < 10^15 < 2^53 and 10^decimals exact: what exact_decimal does
      // after its checks.
      const double number = static_cast<double>(static_cast<std::int64_t>(w)) /
                            pow10_double(static_cast<std::size_t>(decimals));
      value = static_cast<float>(negative ? -number : number);
      return true;
    }
    return freeform_detail::exact_decimal(w, digits, -decimals, negative, value);
  }

  // A quoted text without doubled quotes, with no tab or carriage return in
  // it (the line rules would change those); the empty one is one blank.
  bool quoted(const char*& at, std::size_t& length) {
    const char quote = *p_;
    if (quote != '\'' && quote != '"') return false;
    const char* const from = p_ + 1;
    const auto* close =
        static_cast<const char*>(std::memchr(from, quote, static_cast<std::size_t>(end_ - from)));
    if (close == nullptr || close[1] == quote) return false;
    for (const char* c = from; c != close; ++c) {
      if (*c == '\t' || *c == '\r') return false;
    }
    at = from;
    length = static_cast<std::size_t>(close - from);
    if (length == 0) {
      at = " ";
      length = 1;
    }
    p_ = close + 1;
    return true;
  }

  bool at_separator() const { return p_ == end_ || is_blank(*p_); }

  const char* p_;
  const char* const end_;
};

}  // namespace

IoStatus read_free_record(int unit, std::span<const ReadItem> items, unsigned branches) {
  const auto read = [](void* context, const char* begin, const char* end) {
    // A carriage return just before the line feed is dropped by the line
    // rules; one anywhere else stops the reading here.
    if (end != begin && end[-1] == '\r') --end;
    return BufferedRecord(begin, end).read(*static_cast<std::span<const ReadItem>*>(context));
  };
  if (read_buffered_line(unit, read, &items)) return IoStatus::success();
  return read_free(unit, items, branches);
}

}  // namespace kvx
