/*
 * Builds frame lines at the end of a caller's string by placing characters directly. Every append
 * function begins with put_text, then adds its own field and the line feed. Only a real that
 * fixed_1_field reports as general goes through format_layout.
 */
#include "dips/message_lines.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "textio/field_writers.h"
#include "textio/layout.h"

namespace kvx::diag {

namespace {

// Room for n more characters at the end of text; gives their place.
char* grow_by(std::string& text, std::size_t n) {
  // The pointer holds only until text next grows, since resize may move the characters.
  const std::size_t at = text.size();
  text.resize(at + n);
  return text.data() + at;
}

// " " and the text.
void put_text(std::string& text, std::string_view line) {
  char* p = grow_by(text, 1 + line.size());
  *p = ' ';
  std::memcpy(p + 1, line.data(), line.size());
}

}  // namespace

void append_text_line(std::string& text, std::string_view line) {
  put_text(text, line);
  text.push_back('\n');
}

void append_letter_line(std::string& text, std::string_view line, char letter) {
  put_text(text, line);
  char* p = grow_by(text, 3);
  p[0] = ' ';
  p[1] = letter;
  p[2] = '\n';
}

void append_value_line(std::string& text, std::string_view line, float value) {
  put_text(text, line);
  text.push_back(' ');
  std::uint64_t x;
  switch (fixed_1_field(value, 7, x)) {
    case Fixed1::field:
      // Seven characters come from x; the eighth place is overwritten by the line feed.
      std::memcpy(grow_by(text, 8), &x, 7);
      text.back() = '\n';
      return;
    case Fixed1::stars:
      text.append(7, '*');
      break;
    case Fixed1::general: {
      // Infinity, not-a-number and values beyond the table: the layout.
      static const Layout value_field{"(f7.1)"};
      std::string field;
      const Item items[] = {Item(value)};
      format_layout(field, value_field, items);
      // field already ends in a line feed, hence the return before the push_back below.
      text += field;
      return;
    }
  }
  text.push_back('\n');
}

void append_number_line(std::string& text, std::string_view line, std::int32_t number) {
  put_text(text, line);
  char digits[12];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  const auto len = static_cast<std::size_t>(end - digits);
  // For 7, len is 1 and pad 4, so five blanks with the separator; 123456 gets no pad and widens
  // the line.
  const std::size_t pad = len < 5 ? 5 - len : 0;
  char* p = grow_by(text, 1 + pad + len + 1);
  std::memset(p, ' ', 1 + pad);
  std::memcpy(p + 1 + pad, digits, len);
  p[1 + pad + len] = '\n';
}

void append_number_line(std::string& text, std::string_view line, std::int32_t number,
                        std::string_view closing) {
  append_number_line(text, line, number);
  // The line feed just written becomes the blank before closing.
  text.back() = ' ';
  text += closing;
  text.push_back('\n');
}

}  // namespace kvx::diag
