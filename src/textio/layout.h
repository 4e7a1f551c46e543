// Layout strings: the form of every line the program writes.
//
// A layout is a text such as "(1x,a,1x,i5,1x,a)": descriptors between
// parentheses, separated by commas. Blanks outside quoted literals are
// ignored, letters may be in either case, the comma may be left out before a
// letter or a quote, repeat counts stand before groups and data descriptors,
// groups nest up to 20 open levels.
//   nX     move the column n places right      'text'  literal ('' is one ')
//   r(..)  repeat the group r times            A, Aw   text
//   Iw     integer                             Fw.d    fixed-point real
//   ESw.d  scientific real                     Lw      logical, T or F
//   Zw     lower-case hexadecimal integer
// Legal: "(1x, 50('@'))", "(1x,a9,i 1,a1,i 1a1)", "(6(f6.1,a1),a)".
// Illegal: "1x,a)" (10009), "(2'x')" (10012), "(0a)" (10007), "(a" (10010).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "textio/fixed_text.h"
#include "textio/io_status.h"

namespace kvx {

// A 32-bit logical item: false or true.
struct Logical {
  bool value = false;
};

// One item of an output list: a text field, a signed 32-bit integer, a
// binary32 real or a logical. Other types are refused at compile time so
// that a double or a char never slips into a list by conversion.
class Item {
 public:
  enum class Kind : std::uint8_t { text, integer, real, logical };

  Item(std::string_view text) : kind_(Kind::text), text_(text) {}
  Item(const char* text) : kind_(Kind::text), text_(text) {}
  Item(const std::string& text) : kind_(Kind::text), text_(text) {}
  Item(const FixedText& text) : kind_(Kind::text), text_(text.view()) {}
  Item(std::int32_t value) : kind_(Kind::integer), int_(value) {}
  Item(float value) : kind_(Kind::real), real_(value) {}
  Item(Logical value) : kind_(Kind::logical), int_(value.value ? 1 : 0) {}
  template <class T>
  Item(T) = delete;

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  std::int32_t integer() const { return int_; }
  float real() const { return real_; }
  bool logical() const { return int_ != 0; }

 private:
  Kind kind_;
  std::string_view text_{};
  std::int32_t int_ = 0;
  float real_ = 0.0f;
};

// The text of a layout written in the program. Its constructor runs at
// compile time and rejects a layout that cannot be parsed, so a typo in a
// fixed layout never reaches a user.
class LayoutText {
 public:
  consteval LayoutText(const char* text);
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// Checks a layout text: 0 when it can be parsed, else its error number
// (10006, 10007, 10009, 10010, 10011, 10012, 10015). Usable at compile time.
constexpr int check_layout(std::string_view text);

struct LayoutPlan;  // the parsed descriptors

// A parsed layout. Layouts known in advance are parsed once and kept
//   static const Layout kLine{"(1x,a)"};
// layouts built at run time are parsed with parse_layout.
class Layout {
 public:
  Layout(LayoutText text);
  ~Layout();
  Layout(Layout&&) noexcept;
  Layout& operator=(Layout&&) noexcept;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  const LayoutPlan& plan() const { return *plan_; }
  std::string_view text() const;

 private:
  friend struct ParsedLayout parse_layout(std::string_view text);
  explicit Layout(std::unique_ptr<LayoutPlan> plan);
  std::unique_ptr<LayoutPlan> plan_;
};

// A layout parsed at run time: error is 0 and layout usable, or error holds
// the number of the parse error (layout then unusable).
struct ParsedLayout {
  int error = 0;
  std::unique_ptr<Layout> layout;
};
ParsedLayout parse_layout(std::string_view text);

// Builds the lines of one output statement into out, each line followed by a
// line feed. Never fails: values too wide for their field give asterisks.
void format_layout(std::string& out, const Layout& layout, std::span<const Item> items);

// Writes the lines of one output statement to the unit. The statement's
// branches are given by `branches` (the program's output statements have
// none, so a failing write ends the program, see io_status.h).
IoStatus write_layout(int unit, const Layout& layout, std::span<const Item> items,
                      unsigned branches = no_branch);
inline IoStatus write_layout(int unit, const Layout& layout, std::initializer_list<Item> items,
                             unsigned branches = no_branch) {
  return write_layout(unit, layout, std::span<const Item>(items.begin(), items.size()), branches);
}

// The same into a text field: the single line from the field's first
// character, the rest blank. A line longer than the field is error 10060.
IoStatus write_layout_to_text(FixedText& field, const Layout& layout, std::span<const Item> items,
                              unsigned branches = no_branch);
inline IoStatus write_layout_to_text(FixedText& field, const Layout& layout,
                                     std::initializer_list<Item> items,
                                     unsigned branches = no_branch) {
  return write_layout_to_text(field, layout, std::span<const Item>(items.begin(), items.size()),
                              branches);
}

// Reads one line from the unit into a single text item with the layout
// "(a)": the first item.length() characters, a shorter line blank-padded.
IoStatus read_layout(int unit, const Layout& layout, FixedText& item, unsigned branches);

}  // namespace kvx

#include "textio/layout_check.inl"  // check_layout and LayoutText, constexpr
