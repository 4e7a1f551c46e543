#include "textio/format/free_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "textio/format/freeform_numbers.h"

namespace kvx {

namespace {

using freeform_detail::convert_integer;
using freeform_detail::convert_real;
using freeform_detail::exact_decimal;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A character that ends an unquoted token.
bool ends_token(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

// A quoted token that had to be copied (doubled quotes, continued over a
// line end), kept from one statement to the next so that a steady stream of
// records is read without allocating.
std::string& token_buffer() {
  static std::string buffer;
  return buffer;
}

// The read state of one statement.
class FreeReader {
 public:
  // more: where further lines come from; none for a text that is the only
  // line.
  FreeReader(std::string_view first_line, FreeLineSource* more) : more_(more), line_(first_line) {}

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
    if (more_ == nullptr) return IoStatus::end_of_file();
    const IoStatus status = more_->next_line(line_);
    if (!status.ok()) return status;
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

    switch (repeat_count()) {
      case Repeat::none:
        break;
      case Repeat::zero:
        status_ = IoStatus::failed(ioerr::illegal_numeric);
        return Next::stop;
      case Repeat::of_null:
        null_ = true;
        end_token();
        return Next::value;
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

  enum class Repeat : std::uint8_t { none, zero, of_null };

  // A repeat count at pos_: digits directly followed by an asterisk. Sets
  // repeat_left_ and moves past the asterisk; of_null when no value follows
  // it ("3*" stands for three null values), zero for the illegal count 0.
  Repeat repeat_count() {
    std::size_t p = pos_;
    while (p < line_.size() && is_digit(line_[p])) ++p;
    if (p == pos_ || p == line_.size() || line_[p] != '*') return Repeat::none;
    int count = 0;
    for (std::size_t k = pos_; k < p; ++k) {
      count = count < 100'000'000 ? count * 10 + (line_[k] - '0') : count;
    }
    if (count == 0) return Repeat::zero;
    repeat_left_ = count;
    pos_ = p + 1;
    return pos_ == line_.size() || ends_token(line_[pos_]) ? Repeat::of_null : Repeat::none;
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

  FreeLineSource* more_;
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
// by tests/textio/records/freeform_plain_test.cpp.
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

IoStatus read_free_statement(std::string_view first_line, std::span<const ReadItem> items,
                             FreeLineSource* more) {
  return FreeReader(first_line, more).read(items);
}

bool read_plain_line(const std::string& line, std::span<const ReadItem> items) {
  return PlainLine(line).read(items);
}

}  // namespace kvx
