// The layout parser. It walks the text of a layout once, left to right, and
// reports what it finds to a handler; it does not build anything itself. The
// same walk checks a layout at compile time (a handler that ignores every
// report) and fills the descriptor list of a Layout (layout_plan.cpp).
//
// Grammar (blanks are skipped everywhere outside quoted literals, letters in
// either case):
//   layout  = "(" [list] ")" anything
//   list    = item { [","] item }     the comma may be left out only before
//                                     a letter or a quote
//   item    = [r] "(" [list] ")"      group, repeated r times (default 1)
//           | n "X"                   skip n columns
//           | "'" chars "'"           literal; '' inside stands for one '
//           | [r] "A" [w] | [r] "I" w | [r] "F" w "." d | [r] "ES" w "." d
//           | [r] "L" w | [r] "Z" w   data descriptors
// r, n and w are whole numbers from 1 up, d from 0 up. At most 20
// parentheses may be open at once, the outermost pair included. Written out
// (every group and repeat count expanded), a layout may hold at most
// kMaxWrittenOut descriptors and kMaxWrittenOutText characters of literals;
// a larger one is refused as a group table overflow (10015). The program's
// layouts hold a few dozen.
//   "(1x, 50('@'))"       legal: a blank and fifty at-signs
//   "(1x,a9,i 1,a1,i 1a1)" legal: equals "(1x,a9,i1,a1,i1,a1)"
//   "(a) trailing text"   legal: what follows the closing ")" is ignored
//   "(a,,a)" "(i)" "(f6)" "(5)" "(a,)" "(x)"          10006
//   "(0a)" "(0(a))" "(0x)"                             10007
//   "", "a)", "  "                                     10009
//   "(a", "((a)"                                       10010
//   "('abc)"                                           10011
//   "(2'x')"                                           10012
//   21 nested "(", "(2000('x'))", "(99(99a))"         10015
#include <cstdint>

namespace kvx {

// The data descriptors a layout may hold.
enum class DataKind : std::uint8_t {
  text,        // A: the whole text field
  text_width,  // Aw
  integer,     // Iw
  fixed,       // Fw.d
  scientific,  // ESw.d
  logical,     // Lw
  hex,         // Zw
};

// Limits of the notation.
inline constexpr int kMaxOpenParens = 20;
inline constexpr std::int64_t kMaxLayoutNumber = 0x7fffffff;
inline constexpr std::int64_t kMaxWrittenOut = 1024;
inline constexpr std::int64_t kMaxWrittenOutText = 16384;

namespace layout_detail {

// Reads the layout text, skipping blanks outside literals.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  constexpr void skip_blanks() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  // The next non-blank character, or 0 at the end of the text.
  constexpr char peek() {
    skip_blanks();
    return at < text.size() ? text[at] : '\0';
  }
  constexpr static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  constexpr static char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
  constexpr static bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  // A whole number whose digits may be separated by blanks; -1 when no digit
  // stands here, -2 when it is larger than kMaxLayoutNumber.
  constexpr std::int64_t number() {
    if (!is_digit(peek())) return -1;
    std::int64_t value = 0;
    bool too_large = false;
    while (is_digit(peek())) {
      value = value * 10 + (text[at] - '0');
      if (value > kMaxLayoutNumber) {
        too_large = true;
        value = kMaxLayoutNumber;
      }
      ++at;
    }
    return too_large ? -2 : value;
  }
};

// The written-out size of the groups open during a parse: descriptors and
// literal characters of each open level, and the level's repeat count.
struct WrittenOut {
  std::int64_t nodes[kMaxOpenParens] = {};
  std::int64_t chars[kMaxOpenParens] = {};
  std::int64_t repeat[kMaxOpenParens] = {};
  int level = 0;  // the outer parentheses are level 0

  // False when the level has grown beyond the limits.
  constexpr bool add(std::int64_t n, std::int64_t c) {
    nodes[level] += n;
    chars[level] += c;
    return nodes[level] <= kMaxWrittenOut && chars[level] <= kMaxWrittenOutText;
  }
  constexpr void open(std::int64_t r) {
    ++level;
    nodes[level] = chars[level] = 0;
    repeat[level] = r;
  }
  // Closes a level: its size times its repeat count goes to the level around
  // it (a level within the limits times a repeat count fits 64 bits).
  constexpr bool close() {
    const std::int64_t r = repeat[level];
    const std::int64_t n = nodes[level] * r;
    const std::int64_t c = chars[level] * r;
    --level;
    return add(n, c);
  }
};

// A literal whose opening quote is at in.at: moves past its closing quote.
// `raw` is the text between the quotes, doubled quotes still doubled;
// `chars` the characters it writes ('' counts once). 0, or 10011 for a
// quote left open.
constexpr int scan_literal(Cursor& in, std::string_view& raw, std::int64_t& chars) {
  const std::string_view text = in.text;
  const std::size_t start = ++in.at;
  for (;;) {
    if (in.at >= text.size()) return ioerr::unmatched_quotes;
    if (text[in.at] == '\'') {
      if (in.at + 1 < text.size() && text[in.at + 1] == '\'') {
        in.at += 2;
        continue;
      }
      break;
    }
    ++in.at;
  }
  raw = text.substr(start, in.at - start);
  chars = 0;
  for (std::size_t i = 0; i < raw.size(); ++i, ++chars)
    if (raw[i] == '\'') ++i;
  ++in.at;
  return 0;
}

// A data descriptor as the parser reports it.
struct DataDescriptor {
  DataKind kind{};
  int width = 0;  // 0 for a text without width
  int decimals = 0;
};

// A data descriptor after its repeat count: the kind from its letter k at
// in.at, then its width and decimals. 0, or 10006 for a descriptor that is
// not one or lacks a part.
constexpr int scan_data(Cursor& in, char k, DataDescriptor& d) {
  bool needs_width = true;
  bool has_decimals = false;
  switch (k) {
    case 'a':
      d.kind = DataKind::text;
      needs_width = false;
      break;
    case 'i':
      d.kind = DataKind::integer;
      break;
    case 'l':
      d.kind = DataKind::logical;
      break;
    case 'z':
      d.kind = DataKind::hex;
      break;
    case 'f':
      d.kind = DataKind::fixed;
      has_decimals = true;
      break;
    case 'e':
      ++in.at;
      if (Cursor::lower(in.peek()) != 's') return ioerr::format_error;
      d.kind = DataKind::scientific;
      has_decimals = true;
      break;
    default:
      return ioerr::format_error;
  }
  ++in.at;
  const std::int64_t width = in.number();
  if (width == 0 || width == -2) return ioerr::format_error;
  if (width < 0) {
    if (needs_width) return ioerr::format_error;
  } else if (d.kind == DataKind::text) {
    d.kind = DataKind::text_width;
  }
  std::int64_t decimals = 0;
  if (has_decimals) {
    if (in.peek() != '.') return ioerr::format_error;
    ++in.at;
    decimals = in.number();
    if (decimals < 0) return ioerr::format_error;
  }
  d.width = width < 0 ? 0 : static_cast<int>(width);
  d.decimals = static_cast<int>(decimals);
  return 0;
}

}  // namespace layout_detail

// Walks a layout text and reports its parts to the handler, which provides
//   void group_open(int repeat);   void group_close();
//   void position(int columns);    void literal(std::string_view raw);
//   void data(DataKind kind, int repeat, int width, int decimals);
// `raw` is the literal between its quotes, doubled quotes still doubled.
// Returns 0, or the error number of the first fault found; after a fault the
// handler has seen only part of the layout.
template <class Handler>
constexpr int parse_layout_text(std::string_view text, Handler& handler) {
  layout_detail::Cursor in{text};
  layout_detail::WrittenOut size;
  using C = layout_detail::Cursor;
  if (in.peek() != '(') return ioerr::missing_open_paren;
  ++in.at;
  int open = 1;
  // Where we are in a list: just after "(" (a ")" may follow), just after
  // "," (an item must follow), or just after an item.
  enum class Place { list_start, after_comma, after_item } place = Place::list_start;
  for (;;) {
    const char c = in.peek();
    if (c == '\0') return ioerr::unmatched_parens;
    if (c == ',') {
      if (place != Place::after_item) return ioerr::format_error;
      ++in.at;
      place = Place::after_comma;
      continue;
    }
    if (c == ')') {
      if (place == Place::after_comma) return ioerr::format_error;
      ++in.at;
      if (--open == 0) return 0;
      if (!size.close()) return ioerr::group_overflow;
      handler.group_close();
      place = Place::after_item;
      continue;
    }
    // An item starts here. Without a comma it must start with a letter or a
    // quote.
    if (place == Place::after_item && !C::is_letter(c) && c != '\'') return ioerr::format_error;
    const std::int64_t count = in.number();
    if (count == -2) return ioerr::repeat_count;
    if (count == 0) return ioerr::repeat_count;
    const int repeat = count < 0 ? 1 : static_cast<int>(count);
    const char k = C::lower(in.peek());
    if (k == '\0') return ioerr::unmatched_parens;
    if (k == '(') {
      ++in.at;
      if (++open > kMaxOpenParens) return ioerr::group_overflow;
      size.open(repeat);
      handler.group_open(repeat);
      place = Place::list_start;
      continue;
    }
    if (k == '\'') {
      if (count > 0) return ioerr::non_repeatable;
      std::string_view raw;
      std::int64_t chars = 0;
      if (const int error = layout_detail::scan_literal(in, raw, chars); error != 0) return error;
      if (!size.add(1, chars)) return ioerr::group_overflow;
      handler.literal(raw);
      place = Place::after_item;
      continue;
    }
    if (k == 'x') {
      if (count < 0) return ioerr::format_error;  // the count is required
      ++in.at;
      if (!size.add(1, 0)) return ioerr::group_overflow;
      handler.position(repeat);
      place = Place::after_item;
      continue;
    }
    layout_detail::DataDescriptor d;
    if (const int error = layout_detail::scan_data(in, k, d); error != 0) return error;
    if (!size.add(repeat, 0)) return ioerr::group_overflow;
    handler.data(d.kind, repeat, d.width, d.decimals);
    place = Place::after_item;
  }
}

namespace layout_detail {
// A handler that only lets the parser check the text.
struct CheckOnly {
  constexpr void group_open(int) {}
  constexpr void group_close() {}
  constexpr void position(int) {}
  constexpr void literal(std::string_view) {}
  constexpr void data(DataKind, int, int, int) {}
};
}  // namespace layout_detail

constexpr int check_layout(std::string_view text) {
  layout_detail::CheckOnly handler;
  return parse_layout_text(text, handler);
}

// Not constexpr on purpose: reaching it while a LayoutText is built at
// compile time stops the compilation, and the compiler shows the number.
void layout_text_cannot_be_parsed(int error_number);

consteval LayoutText::LayoutText(const char* text) : text_(text) {
  if (const int error = check_layout(text_); error != 0) layout_text_cannot_be_parsed(error);
}

}  // namespace kvx
