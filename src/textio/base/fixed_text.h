// Fixed-length, blank-padded text fields.
//
// Every text the program keeps (titles, file names, comments, the run
// information fields) has a declared length. Assigning a longer value cuts it
// on the right; a shorter one is completed with blanks. The trimmed text runs
// from the first to the last non-blank character; only the blank (code 32)
// counts as blank, so a tab is text. An all-blank field trims to one blank.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kvx {

// Positions (counted from 1) of the first and last non-blank character of a
// text, found as the program has always found them:
//   "  ab " -> {3, 4};  "    " -> {4, 4};  "x" -> {1, 1};  "" -> {1, 1}.
struct TextSpan {
  int first = 1;
  int last = 1;
};
TextSpan text_span(std::string_view text);

// The text from its first to its last non-blank character. An all-blank text
// gives its last blank (one blank); an empty text gives an empty view.
std::string_view trimmed(std::string_view text);

// The text without the blanks and tabs around it, empty when it holds
// nothing else: a cell of a table, a name typed in an option. (trimmed above
// is the fixed-length text's own: it keeps one blank of an all-blank text.)
std::string_view stripped(std::string_view text);

// Copies value into a fixed field: cut on the right or padded with blanks.
void assign_fixed(std::span<char> field, std::string_view value);

// value cut or padded with blanks to exactly n characters.
std::string fit(std::string_view value, std::size_t n);

// An owning fixed-length text field. It knows when it was last given an
// empty value and not changed since (the blank comment of every record):
// then it is all blanks, so blanking it again writes nothing and trimming
// it looks at nothing (100k records, callgrind: 1689 -> 1619 instructions
// per record, alphanumerical, 1774 -> 1710 numerical). Access to its characters (span, operator[])
// forgets it.
class FixedText {
 public:
  explicit FixedText(std::size_t length, std::string_view value = {}) : text_(length, ' ') {
    assign(value);
  }

  void assign(std::string_view value) {
    if (value.empty() && blank_) return;
    assign_fixed({text_.data(), text_.size()}, value);
    blank_ = value.empty();
  }
  FixedText& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  // Copying keeps the target's own length, as an assignment between two
  // fields of different lengths does.
  FixedText(const FixedText&) = default;
  FixedText& operator=(const FixedText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }

  std::size_t length() const { return text_.size(); }
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }
  std::string_view trimmed() const {
    if (blank_) return std::string_view(text_).substr(text_.empty() ? 0 : text_.size() - 1);
    return kvx::trimmed(text_);
  }
  std::span<char> span() {
    blank_ = false;
    return {text_.data(), text_.size()};
  }
  char& operator[](std::size_t i) {
    blank_ = false;
    return text_[i];
  }
  char operator[](std::size_t i) const { return text_[i]; }

 private:
  std::string text_;
  bool blank_ = false;  // all blanks: given an empty value, not changed since
};

// A non-owning view of a fixed field stored elsewhere (for instance a char
// array inside a shared block).
inline std::string_view field_view(std::span<const char> field) {
  return {field.data(), field.size()};
}

}  // namespace kvx
