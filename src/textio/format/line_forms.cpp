// The writers of the result-line shapes: one function per shape, generated
// from the shape's letters, each node written by straight code in its place.
//
// Measured against the walk of the nodes (the same binary with every plan's
// form left null), callgrind on 100k records of bench/whole_run.sh's files
// (bench/dips_speed.sh): 2192 -> 1689 instructions per record
// (alphanumerical), 2214 -> 1774 (numerical).
#include "textio/format/line_forms.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "textio/format/field_writers.h"

namespace kvx {

namespace {

// A shape: one letter per written-out node.
//   F  F6.1, for a real                  C  A1, for a text
//   L  a literal of at most 16 characters, no item
//   W  Aw with 2 <= w <= 8, for a text   T  A, for a text; the last node
template <std::size_t N>
struct Shape {
  char letters[N - 1] = {};
  consteval Shape(const char (&s)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) letters[i] = s[i];
  }
  static constexpr std::size_t size() { return N - 1; }
  constexpr char operator[](std::size_t i) const { return letters[i]; }
};

// The number of items the nodes before node i take.
template <Shape S>
consteval std::size_t items_before(std::size_t i) {
  std::size_t n = 0;
  for (std::size_t k = 0; k < i; ++k) n += S[k] != 'L' ? 1 : 0;
  return n;
}

template <Shape S>
consteval std::size_t widest() {  // the room of the W nodes, at most 8 each
  std::size_t n = 0;
  for (std::size_t k = 0; k < S.size(); ++k) n += S[k] == 'W' ? 8 : 0;
  return n;
}

bool node_is(char letter, const LayoutNode& n, bool last) {
  switch (letter) {
    case 'F':
      return (n.op == Op::fixed_1 || n.op == Op::fixed_1_text_1) && n.width == 6;
    case 'C':
      return n.op == Op::text_1;
    case 'L':
      return n.op == Op::literal;
    case 'W':
      return n.kind == NodeKind::data && n.data == DataKind::text_width && n.width >= 2 &&
             n.width <= 8;
    case 'T':
      return n.op == Op::text && last;
    default:
      return false;
  }
}

template <Shape S>
bool has_shape(const LayoutPlan& plan) {
  if (plan.nodes.size() != S.size()) return false;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (!node_is(S[i], plan.nodes[i], i + 1 == S.size())) return false;
  }
  return true;
}

// The item of node I is of the kind the node shows (a literal takes none).
template <Shape S, std::size_t I>
[[gnu::always_inline]] inline bool kind_fits(const Item* items) {
  if constexpr (S[I] == 'L') {
    return true;
  } else if constexpr (S[I] == 'F') {
    return items[items_before<S>(I)].kind() == Item::Kind::real;
  } else {
    return items[items_before<S>(I)].kind() == Item::Kind::text;
  }
}

// Writes node I at p (room for it made sure of) and gives the place after
// it.
template <Shape S, std::size_t I>
[[gnu::always_inline]] inline char* put_node(char* p, const LayoutPlan& plan, const Item* items) {
  const LayoutNode& n = plan.nodes[I];
  if constexpr (S[I] == 'L') {
    // The literals are followed by room enough for a 16-byte copy.
    std::memcpy(p, plan.literals.data() + n.literal_at, kLiteralSlack);
    return p + n.literal_length;
  } else {
    const Item& item = items[items_before<S>(I)];
    if constexpr (S[I] == 'F') {
      // The width a constant: the blanks before the digits are known.
      std::uint64_t x;
      if (fixed_1_common(item.real(), 6, x)) {
        std::memcpy(p, &x, 8);
      } else {
        x = fixed_1_word(item.real(), 6);
        std::memcpy(p, &x, 6);
      }
      return p + 6;
    } else if constexpr (S[I] == 'C') {
      const std::string_view t = item.text();
      *p = t.empty() ? ' ' : t[0];
      return p + 1;
    } else if constexpr (S[I] == 'W') {
      const std::string_view t = item.text();
      const auto w = static_cast<std::size_t>(n.width);
      if (t.size() >= w) {
        std::memcpy(p, t.data(), w);
      } else {
        std::memset(p, ' ', w - t.size());
        std::memcpy(p + (w - t.size()), t.data(), t.size());
      }
      return p + w;
    } else {
      static_assert(S[I] == 'T');
      const std::string_view t = item.text();
      std::memcpy(p, t.data(), t.size());
      return p + t.size();
    }
  }
}

template <Shape S>
std::size_t write_shape(char* out, const LayoutPlan& plan, std::span<const Item> items) {
  constexpr std::size_t n_items = items_before<S>(S.size());
  if (items.size() != n_items) return 0;
  const Item* it = items.data();
  return [&]<std::size_t... I>(std::index_sequence<I...>)->std::size_t {
    if (!(kind_fits<S, I>(it) && ...)) return 0;
    // pass_room holds the widths of the F, C and L nodes and the slack of
    // a 16-byte copy; the last node is the text of any length.
    if (plan.pass_room + widest<S>() + it[n_items - 1].text().size() > kFormRoom) return 0;
    char* p = out;
    ((p = put_node<S, I>(p, plan, it)), ...);
    return static_cast<std::size_t>(p - out);
  }
  (std::make_index_sequence<S.size()>());
}

struct KnownForm {
  bool (*matches)(const LayoutPlan&);
  LineForm write;
};

template <Shape S>
constexpr KnownForm known() {
  return {has_shape<S>, write_shape<S>};
}

// The shapes of the program's result lines (dips/data_records.cpp).
constexpr KnownForm kKnownForms[] = {
    known<"FCFCFCFCFCFCT">(),      // (6(f6.1,a1),a)
    known<"FCFCFCFCWCWCT">(),      // (4(f6.1,a1),2(a6,a1),a)
    known<"FCLCLCFCLCLCFCFCT">(),  // (2(f6.1,a1,'''',a1,'''',a1),f6.1,a1,f6.1,a1,a)
    known<"FCLCLCFCLCLCWCWCT">(),  // (2(f6.1,a1,'''',a1,'''',a1),a6,a1,a6,a1,a)
};

}  // namespace

LineForm line_form_of(const LayoutPlan& plan) {
  for (const KnownForm& f : kKnownForms) {
    if (f.matches(plan)) return f.write;
  }
  return nullptr;
}

}  // namespace kvx
