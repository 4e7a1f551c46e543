#include "textio/freeform.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "textio/powers_of_ten.h"
#include "textio/units.h"

namespace kvx {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A character that ends an unquoted token.
bool ends_token(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

// Buffers kept from one statement to the next, so that a steady stream of
// records is read without allocating: the current line of a unit, a quoted
// token that had to be copied (doubled quotes, continued over a line end),
// and the normalised copy of a real number.
std::string& unit_line_buffer() {
  static std::string buffer;
  return buffer;
}
std::string& token_buffer() {
  static std::string buffer;
  return buffer;
}
std::string& number_buffer() {
  static std::string buffer;
  return buffer;
}

// An integer token: an optional sign, then one or more digits, of a value
// within the signed 32-bit range.
//   legal: "12"  "-7"  "+0"  "-2147483648"  "007"
//   illegal: ""  "-"  "1.0"  "1e3"  "12a"  "'3'"  "2147483648"
bool convert_integer(std::string_view token, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  if (i == token.size()) return false;
  constexpr std::int64_t limit = std::int64_t{1} << 31;  // |INT32_MIN|
  std::int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    if (!is_digit(token[i])) return false;
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) return false;
  }
  if (!negative && magnitude == limit) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// The common short number at once, from its digits as one integer w (of
// `digits` digits, leading zeros included or not) and its power of ten e10:
// when w < 2^53 and |e10| <= 18, w and 10^|e10| are exact doubles, so w * p
// or w / p is rounded once and is the double nearest to the decimal value,
// the same double that from_chars gives. False (nothing set) for every other
// number, which then takes from_chars. Both readers below come here.
//   "36.9" -> 369 / 10;  "1.5e3" -> 15 * 100;  "0.000123" -> 123 / 10^6
// Measured against from_chars for every number, 100k records: 3816 -> 2758
// instructions per record (alphanumerical), 4677 -> 3053 (numerical).
// Checked against from_chars by tests/textio/freeform_numbers_test.cpp.
bool exact_decimal(std::uint64_t w, std::ptrdiff_t digits, std::int64_t e10, bool negative,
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
bool convert_real(std::string_view token, float& value) {
  const std::size_t n = token.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  if (i < n) {
    const char c = token[i];
    if (c == 'I' || c == 'i') {
      value = negative ? -std::numeric_limits<float>::infinity()
                       : std::numeric_limits<float>::infinity();
      return true;
    }
    if (c == 'N' || c == 'n') {
      value = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0f : 1.0f);
      return true;
    }
  }

  const std::size_t int_begin = i;
  while (i < n && is_digit(token[i])) ++i;
  const std::size_t int_end = i;
  std::size_t frac_begin = i;
  std::size_t frac_end = i;
  if (i < n && token[i] == '.') {
    frac_begin = ++i;
    while (i < n && is_digit(token[i])) ++i;
    frac_end = i;
  }
  bool apply_exponent = true;
  bool exp_negative = false;
  std::size_t exp_begin = i;
  std::size_t exp_end = i;
  if (i < n) {
    const char c = token[i];
    const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
    if (!letter && c != '+' && c != '-') return false;
    if (letter) {
      apply_exponent = c != 'Q' && c != 'q';
      ++i;
    }
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      exp_negative = token[i] == '-';
      ++i;
    }
    exp_begin = i;
    while (i < n && is_digit(token[i])) ++i;
    exp_end = i;
    if (i != n) return false;
  }

  // Digits of the mantissa without leading zeros; none left means zero.
  std::size_t lead = int_begin;
  while (lead < int_end && token[lead] == '0') ++lead;
  std::size_t frac_lead = frac_begin;
  if (lead == int_end) {
    while (frac_lead < frac_end && token[frac_lead] == '0') ++frac_lead;
    if (frac_lead == frac_end) {
      value = negative ? -0.0f : 0.0f;
      return true;
    }
  }

  // The digits as one integer, leading zeros of the fraction left out, while
  // they fit the exact path (more than 19 digits never take it).
  std::uint64_t w = 0;
  std::ptrdiff_t digits = 0;
  for (std::size_t k = lead; k < int_end && digits <= 19; ++k, ++digits)
    w = w * 10 + static_cast<std::uint64_t>(token[k] - '0');
  for (std::size_t k = lead < int_end ? frac_begin : frac_lead; k < frac_end && digits <= 19;
       ++k, ++digits)
    w = w * 10 + static_cast<std::uint64_t>(token[k] - '0');
  std::int64_t e10 = -static_cast<std::int64_t>(frac_end - frac_begin);
  if (apply_exponent && exp_end > exp_begin) {
    if (exp_end - exp_begin > 4) digits = 20;  // beyond the exact path
    std::int64_t exponent = 0;
    for (std::size_t k = exp_begin; k < exp_end && k < exp_begin + 4; ++k)
      exponent = exponent * 10 + (token[k] - '0');
    e10 += exp_negative ? -exponent : exponent;
  }
  if (exact_decimal(w, digits, e10, negative, value)) return true;

  // Normalised copy: -ddd.ddde-ddd, the form from_chars reads.
  std::string& text = number_buffer();
  text.clear();
  if (negative) text += '-';
  if (lead < int_end) {
    text.append(token.data() + lead, int_end - lead);
  } else {
    text += '0';
  }
  text += '.';
  text.append(token.data() + frac_begin, frac_end - frac_begin);
  if (apply_exponent && exp_end > exp_begin) {
    text += 'e';
    if (exp_negative) text += '-';
    text.append(token.data() + exp_begin, exp_end - exp_begin);
  }

  double number = 0.0;
  const std::errc ec = std::from_chars(text.data(), text.data() + text.size(), number).ec;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the decimal order of the first
    // significant digit tells which.
    std::int64_t order = lead < int_end ? static_cast<std::int64_t>(int_end - lead)
                                        : -static_cast<std::int64_t>(frac_lead - frac_begin);
    if (apply_exponent) {
      std::int64_t exponent = 0;
      for (std::size_t k = exp_begin; k < exp_end && exponent < 1'000'000'000; ++k) {
        exponent = exponent * 10 + (token[k] - '0');
      }
      order += exp_negative ? -exponent : exponent;
    }
    const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    number = negative ? -magnitude : magnitude;
  } else if (ec != std::errc()) {
    return false;
  }
  value = static_cast<float>(number);
  return true;
}

// The read state of one statement.
class FreeReader {
 public:
  // unit is the unit the lines come from, or internal_unit for a text that is
  // the only line.
  FreeReader(int unit, std::string_view first_line) : unit_(unit), line_(first_line) {}

  IoStatus read(std::span<const ReadItem> items) {
    for (const ReadItem& item : items) {
      if (repeat_left_ == 0) {
        switch (next_value(item)) {
          case Next::value:
            break;
          case Next::slash:
            return IoStatus::success();
          case Next::stop:
            return status_;
        }
      }
      --repeat_left_;
      if (!null_ && !assign(item)) return IoStatus::failed(ioerr::illegal_numeric);
    }
    return IoStatus::success();
  }

 private:
  enum class Next : std::uint8_t { value, slash, stop };

  // Moves to the next line of the source; a text has none.
  IoStatus next_line() {
    if (unit_ == internal_unit) return IoStatus::end_of_file();
    std::string& buffer = unit_line_buffer();
    const IoStatus status = read_line(unit_, buffer);
    if (!status.ok()) return status;
    line_ = buffer;
    pos_ = 0;
    return status;
  }

  // Finds the value for item: sets token_ (or null_) and repeat_left_. Stops
  // at a slash, at the end of the source (end of file), at a failure of the
  // unit and at a repeat count of 0.
  Next next_value(const ReadItem& item) {
    for (;;) {
      while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
      if (pos_ == line_.size()) {
        status_ = next_line();
        if (!status_.ok()) return Next::stop;
        continue;
      }
      const char c = line_[pos_];
      if (c == '/') return Next::slash;
      if (c == ',') {
        ++pos_;
        if (after_line_end_) {
          // The separator of the value that ended the previous line.
          after_line_end_ = false;
          continue;
        }
        null_ = true;
        repeat_left_ = 1;
        return Next::value;
      }
      break;
    }
    after_line_end_ = false;
    null_ = false;
    quoted_ = false;
    repeat_left_ = 1;

    // A repeat count: digits directly followed by an asterisk.
    std::size_t p = pos_;
    while (p < line_.size() && is_digit(line_[p])) ++p;
    if (p > pos_ && p < line_.size() && line_[p] == '*') {
      int count = 0;
      for (std::size_t k = pos_; k < p; ++k) {
        count = count < 100'000'000 ? count * 10 + (line_[k] - '0') : count;
      }
      if (count == 0) {
        status_ = IoStatus::failed(ioerr::illegal_numeric);
        return Next::stop;
      }
      repeat_left_ = count;
      pos_ = p + 1;
      if (pos_ == line_.size() || ends_token(line_[pos_])) {
        null_ = true;
        end_token();
        return Next::value;
      }
    }

    const char first = line_[pos_];
    if (item.kind() == ReadItem::Kind::text && (first == '\'' || first == '"')) {
      status_ = read_quoted();
      if (!status_.ok()) return Next::stop;
    } else {
      const std::size_t start = pos_;
      while (pos_ < line_.size() && !ends_token(line_[pos_])) ++pos_;
      token_ = line_.substr(start, pos_ - start);
    }
    end_token();
    return Next::value;
  }

  // A quoted token from the opening quote at pos_ to its closing quote. Two
  // quotes in a row stand for one; the token may go on over line ends, which
  // add no character; the empty token is one blank. A quote that the end of
  // the source finds still open is error 10013 (not the end of the file), a
  // text longer than max_line_length error 10061.
  IoStatus read_quoted() {
    const char quote = line_[pos_++];
    std::string& copy = token_buffer();
    copy.clear();
    bool copied = false;
    const std::size_t start = pos_;
    for (;;) {
      const std::size_t close = line_.find(quote, pos_);
      if (close == std::string_view::npos) {
        // The text goes on over the line end; at most max_line_length of it.
        if (line_.size() - pos_ > max_line_length - copy.size()) {
          return IoStatus::failed(ioerr::line_too_long);
        }
        copy.append(line_.substr(pos_));
        copied = true;
        const IoStatus status = next_line();
        // A quote still open at the end of the source is a failure of the
        // statement, not its end: the text ran away.
        if (status.is_end()) return IoStatus::failed(ioerr::past_end_of_file);
        if (!status.ok()) return status;
        continue;
      }
      if (close + 1 < line_.size() && line_[close + 1] == quote) {
        copy.append(line_.substr(pos_, close + 1 - pos_));
        copied = true;
        pos_ = close + 2;
        continue;
      }
      if (copied) {
        copy.append(line_.substr(pos_, close - pos_));
        token_ = copy;
      } else {
        token_ = line_.substr(start, close - start);
      }
      pos_ = close + 1;
      if (token_.empty()) token_ = " ";
      quoted_ = true;
      return IoStatus::success();
    }
  }

  // The separator after a token that ended at pos_. A comma is used up; after
  // blanks, further blanks and one comma belong to the same separator. A
  // value followed by nothing but blanks ends at the line end. A slash stays
  // for the next item.
  void end_token() {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ == line_.size()) {
      after_line_end_ = true;
    } else if (line_[pos_] == ',') {
      ++pos_;
    }
  }

  // Gives the current value to item; false for an illegal number.
  bool assign(const ReadItem& item) const {
    switch (item.kind()) {
      case ReadItem::Kind::text:
        assign_fixed(item.text(), token_);
        return true;
      case ReadItem::Kind::integer:
        return !quoted_ && convert_integer(token_, *item.integer());
      case ReadItem::Kind::real:
        return !quoted_ && convert_real(token_, *item.real());
    }
    return false;
  }

  int unit_;
  std::string_view line_;
  std::size_t pos_ = 0;
  IoStatus status_{};
  // The current value: its token (without quotes), or a null value; and how
  // many items, this one included, still take it.
  std::string_view token_{};
  bool null_ = false;
  bool quoted_ = false;
  int repeat_left_ = 0;
  // The previous value ended at the end of a line.
  bool after_line_end_ = false;
};

// The common statement at once: every value on the one line, each a plain
// decimal number for a real item ([sign] digits [. digits], at most 19
// digits and 18 decimals) or a quoted text without doubled
// quotes for a text item, each followed by blanks, tabs or the line end.
// What follows the last value is ignored, as by the reader above. Returns
// false for any other line; the reader above then takes the statement from
// its start. Measured against the general reader
// for every line, 100k records: 3403 -> 2758 instructions per record
// (alphanumerical), 3892 -> 3053 (numerical). Random lines are read both ways
// by tests/textio/freeform_plain_test.cpp.
//   fast: "19.2 59.9 36.9 109.5"   "16.0 'E'  50 'N'"   "-.5 3. 0 7"
//   not:  "16,180"  "2*45"  "1e3"  "'it''s'"  "16 'E'x"  "30 /"  "16"
class PlainLine {
 public:
  // line is the unit's line buffer: a std::string, so a NUL follows its
  // last character and the scans below stop there without a bound check
  // (a NUL inside the line stops them too, and is then not a plain line).
  explicit PlainLine(const std::string& line) : p_(line.c_str()), end_(p_ + line.size()) {}

  // Each value is given to its item as soon as it is known to be followed by
  // a blank or the line end. When a later one is not plain, the general
  // reader reads the line again from its start and gives the same values to
  // those items (plain values separated by blanks are read alike by both).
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
          assign_fixed(item.text(), std::string_view(at, length));
          break;
        }
        case ReadItem::Kind::integer:
          return false;
      }
    }
    return true;
  }

 private:
  // A plain decimal number, converted by exact_decimal; a number that does
  // not fit it (more than 19 digits) goes to the general reader.
  bool number(float& value) {
    const char* p = p_;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // At most 19 digits in all (leading zeros included) keep w exact.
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
    return digits != 0 && exact_decimal(w, digits, -decimals, negative, value);
  }

  // A quoted text without doubled quotes; the empty one is one blank.
  bool quoted(const char*& at, std::size_t& length) {
    const char quote = *p_;
    if (quote != '\'' && quote != '"') return false;
    const auto* close = static_cast<const char*>(
        std::memchr(p_ + 1, quote, static_cast<std::size_t>(end_ - p_ - 1)));
    if (close == nullptr) return false;
    if (close + 1 != end_ && close[1] == quote) return false;
    at = p_ + 1;
    length = static_cast<std::size_t>(close - at);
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

IoStatus read_free(int unit, std::span<const ReadItem> items, unsigned branches) {
  std::string& line = unit_line_buffer();
  IoStatus status = read_line(unit, line);
  if (status.ok() && !PlainLine(line).read(items)) status = FreeReader(unit, line).read(items);
  return take_branch(status, branches, Stmt::read, unit);
}

IoStatus read_free_text(std::string_view text, std::span<const ReadItem> items, unsigned branches) {
  const IoStatus status = FreeReader(internal_unit, text).read(items);
  return take_branch(status, branches, Stmt::read, internal_unit);
}

}  // namespace kvx
