// Free-form reading: values written one after the other, separated by blanks,
// tabs or commas, with no layout.
//
//   16 'E' 50 'N'      real, text, real, text
//   16,180,,200        the third item keeps its value (null value)
//   30 /               the slash ends the statement: the rest keep theirs
//   2*45 0 90          repeat count: 45, 45, 0, 90
//   'it''s'            quoted text with a doubled quote
// A statement starts on a new line; its values may run over several lines;
// what is left on its last line is lost. Numbers are converted in double
// precision, then rounded to binary32. A token starting (after a sign) with I
// or N gives infinity or not-a-number for a real item. An invalid number is
// error 10016; the end of the source while looking for a value is the end of
// the file, but the end of the source inside a quoted text is error 10013.
//
// Limits: an integer outside the signed 32-bit range and a repeat count of 0
// are error 10016. A real beyond the single (or double) range becomes
// infinity, one below it zero, each with its sign. A value followed by
// nothing but blanks ends at the end of its line, so a comma opening the next
// line still belongs to it.
//
// This part is pure: it parses a text given to it and asks its caller for
// any further line of a statement (FreeLineSource); records/freeform.h reads
// statements through the units.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "textio/base/fixed_text.h"
#include "textio/base/io_status.h"

namespace kvx {

// One target of a free-form read.
class ReadItem {
 public:
  enum class Kind : std::uint8_t { text, integer, real };

  ReadItem(FixedText& text) : kind_(Kind::text), text_(text.span()) {}
  ReadItem(std::span<char> text) : kind_(Kind::text), text_(text) {}
  ReadItem(std::int32_t& value) : kind_(Kind::integer), int_(&value) {}
  ReadItem(float& value) : kind_(Kind::real), real_(&value) {}

  Kind kind() const { return kind_; }
  std::span<char> text() const { return text_; }
  std::int32_t* integer() const { return int_; }
  float* real() const { return real_; }

 private:
  Kind kind_;
  std::span<char> text_{};
  std::int32_t* int_ = nullptr;
  float* real_ = nullptr;
};

// Where the further lines of a statement come from.
class FreeLineSource {
 public:
  // The next line in `line` (valid until the next call); any other outcome
  // ends the statement with it.
  virtual IoStatus next_line(std::string_view& line) = 0;

 protected:
  ~FreeLineSource() = default;
};

// Reads values for the items, in order, from first_line and, when a
// statement runs over its end, from further lines of `more` (none: the end
// of the source there). On failure or end of file the items already filled
// keep their new values, the others are unchanged.
IoStatus read_free_statement(std::string_view first_line, std::span<const ReadItem> items,
                             FreeLineSource* more);

// The same from a text, which counts as a source of exactly one line.
inline IoStatus parse_free_text(std::string_view text, std::span<const ReadItem> items) {
  return read_free_statement(text, items, nullptr);
}
inline IoStatus parse_free_text(std::string_view text, std::initializer_list<ReadItem> items) {
  return parse_free_text(text, std::span<const ReadItem>(items.begin(), items.size()));
}

// The common statement at once (see free_text.cpp): true when every item got
// its value from the one line; false for any line the general reader must
// take from its start. line must be a std::string (a NUL follows it).
bool read_plain_line(const std::string& line, std::span<const ReadItem> items);

}  // namespace kvx
