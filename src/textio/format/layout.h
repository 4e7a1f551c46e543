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
// The full grammar and the error numbers are in layout_parser.inl.
//
// Output of the data descriptors (a field too narrow gives w asterisks):
//   A      the whole text, trailing blanks included; Aw: the first w
//          characters, or the text right-aligned in w columns
//   Iw     decimal, minus sign only when negative: i2 5 -> " 5"
//   Zw     the 32 bits as unsigned lower-case hexadecimal: z4 4202 -> "106a"
//   Lw     w-1 blanks and T or F
//   Fw.d   reals are expanded to 8 significant digits, truncated from the
//          exact value, then rounded half up on those digits (with 8 or more
//          digits shown, the 8th decides for the 7th and shows as 0 when it
//          raised it). f6.1: 5.25 -> "   5.3", 359.96 -> " 360.0",
//          -0.04 -> "   0.0" (rounds to zero: no sign), -0.0 -> "  -0.0";
//          f3.1 -0.5 -> "-.5", f2.1 -0.5 -> "**".
//   ESw.d  one digit, the point, d digits, E and a signed exponent of at
//          least two digits: es10.3 9.9996 -> " 1.000E+01".
//   F, ES  infinity "INF" and not-a-number "NaN", "-" first when the sign
//          bit is set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textio/base/fixed_text.h"
#include "textio/base/io_status.h"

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
  // Each accessor is for items of its kind only (the writers check the kind
  // first); the value is one member of a union.
  std::string_view text() const { return text_; }
  std::int32_t integer() const { return int_; }
  float real() const { return real_; }
  bool logical() const { return int_ != 0; }

 private:
  Kind kind_;
  union {
    std::string_view text_;
    std::int32_t int_;
    float real_;
  };
};

// The text of a layout written in the program. Its constructor runs at
// compile time and rejects a layout that cannot be parsed, so a typo in a
// fixed layout never reaches a user.
// clang before 15 leaves a consteval call in a default member initializer
// unevaluated (and unlinked), so the check would not run: such a compiler is
// refused rather than let a layout go unchecked.
#if defined(__clang__) && __clang_major__ < 15
#error "clang 15 or later is needed: older clang does not run the compile-time check of layouts"
#endif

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

struct LayoutPlan;  // the written-out descriptors (layout_plan.h)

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

// A layout parsed at run time: error is 0 and layout holds the layout, or
// error holds the number of the parse error and layout is empty.
struct ParsedLayout {
  int error = 0;
  std::optional<Layout> layout;
};
ParsedLayout parse_layout(std::string_view text);

// A statement whose layout could not be parsed fails with the parse error:
// the outcome goes through the statement's branches like any other, so
// without an error branch the program ends. The overloads below on a
// ParsedLayout do this by themselves:
//   ParsedLayout fmt = parse_layout(cfmt);   // built at run time
//   write_layout(iocom.istdout, fmt, {Item(cinside), Item(ivmin)});
IoStatus fail_layout_statement(int error, unsigned branches, Stmt stmt, int unit);

// Builds the lines of one output statement into out (its old content is
// replaced), each line followed by a line feed. Never fails: values too wide
// for their field give asterisks. The walk:
//  - literals and skips are performed when reached; a data descriptor takes
//    the next item; once the items are used up the walk stops at the next
//    data descriptor or at the end of the layout;
//  - items left at the end of the layout end the line and start a new one at
//    the last group directly inside the outer parentheses (with its full
//    repeat count), or at the start when there is no such group;
//  - a skip adds blanks only when something is written after it.
// An item whose kind does not suit its descriptor is shown as asterisks (as
// many as the width, one for A without width). A layout whose last pass
// took no item stops there rather than start another line for nothing.
void format_layout(std::string& out, const Layout& layout, std::span<const Item> items);

// Writes the lines of one output statement to the unit, one write_line call
// per line. The statement's branches are given by `branches` (the program's
// output statements have none, so a failing write ends the program, see
// io_status.h). No memory is allocated in steady state.
IoStatus write_layout(int unit, const Layout& layout, std::span<const Item> items,
                      unsigned branches = no_branch);
inline IoStatus write_layout(int unit, const Layout& layout, std::initializer_list<Item> items,
                             unsigned branches = no_branch) {
  return write_layout(unit, layout, std::span<const Item>(items.begin(), items.size()), branches);
}
IoStatus write_layout(int unit, const ParsedLayout& layout, std::span<const Item> items,
                      unsigned branches = no_branch);
inline IoStatus write_layout(int unit, const ParsedLayout& layout,
                             std::initializer_list<Item> items, unsigned branches = no_branch) {
  return write_layout(unit, layout, std::span<const Item>(items.begin(), items.size()), branches);
}

// The same into a text field: the single line from the field's first
// character, the rest blank. A line longer than the field, or a statement
// that would start a second line, is error 10060 and leaves the field
// unchanged. The unit of such a statement is internal_unit.
IoStatus write_layout_to_text(FixedText& field, const Layout& layout, std::span<const Item> items,
                              unsigned branches = no_branch);
inline IoStatus write_layout_to_text(FixedText& field, const Layout& layout,
                                     std::initializer_list<Item> items,
                                     unsigned branches = no_branch) {
  return write_layout_to_text(field, layout, std::span<const Item>(items.begin(), items.size()),
                              branches);
}
IoStatus write_layout_to_text(FixedText& field, const ParsedLayout& layout,
                              std::span<const Item> items, unsigned branches = no_branch);
inline IoStatus write_layout_to_text(FixedText& field, const ParsedLayout& layout,
                                     std::initializer_list<Item> items,
                                     unsigned branches = no_branch) {
  return write_layout_to_text(field, layout, std::span<const Item>(items.begin(), items.size()),
                              branches);
}

// Reads one line from the unit into a single text item with a layout such
// as "(a)" or "(a5)": the first w characters of the line (w is the item's
// length for A without width), blank-padded when the line is shorter; the
// rest of the line is dropped. Skips (nX) before the A move along the line.
// A layout without an A descriptor before any other data descriptor fails
// with 10006.
IoStatus read_layout(int unit, const Layout& layout, FixedText& item, unsigned branches);

}  // namespace kvx

#include "textio/format/layout_parser.inl"  // check_layout and LayoutText, constexpr
