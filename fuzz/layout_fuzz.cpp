// Fuzz target: layout strings. Any text is parsed; a layout that parses
// formats items made from the rest of the input. Oracles:
// - the lines equal those of the general form of every node
//   (layout_detail::format_general), which takes none of the fast paths;
// - a text put in a literal (quotes doubled) is written back unchanged;
// - read back: each number and logical item written in a field of its own
//   (Iw, Fw.d, ESw.d or Lw, the width and decimals taken from its kind byte),
//   the fields one blank apart on one line, reads back with the free-form
//   reader as the value written: integers and logicals exactly, reals within
//   the rounding of the digits shown. A field too narrow for its value is
//   asterisks and is left out.
//
// Input: the layout text, a NUL byte, then item bytes: a kind byte followed
// by the item (4 bytes for an integer, a real or a logical; a length byte and
// the characters for a text). The kind byte's low two bits give the kind,
// the other six the field of the read-back oracle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/format/layout.h"
#include "textio/format/layout_internal.h"
#include "textio/records/freeform.h"

namespace {

// Widths and repeat counts multiply into the size of the lines: inputs that
// could ask for gigabytes are skipped (the program's own layouts are small).
bool small_enough(std::string_view text) {
  if (text.size() > 96) return false;
  int opens = 0, run = 0;
  for (const char c : text) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run > 2) return false;
    if (c == '(') ++opens;
  }
  return opens <= 3;
}

// The items, and the kind byte of each in kinds.
std::vector<kvx::Item> items_from(const std::uint8_t* p, std::size_t n,
                                  std::vector<std::string>& texts,
                                  std::vector<std::uint8_t>& kinds) {
  std::vector<kvx::Item> items;
  texts.reserve(n);
  while (n > 0 && items.size() < 24) {
    const std::uint8_t kind = *p++;
    kinds.push_back(kind);
    --n;
    if ((kind & 3) == 0) {
      const std::size_t len = n > 0 ? std::min<std::size_t>(*p, n - 1) : 0;
      if (n > 0) ++p, --n;
      texts.emplace_back(reinterpret_cast<const char*>(p), len);
      p += len;
      n -= len;
      items.emplace_back(std::string_view(texts.back()));
      continue;
    }
    std::uint32_t bits = 0;
    const std::size_t take = std::min<std::size_t>(4, n);
    std::memcpy(&bits, p, take);
    p += take;
    n -= take;
    if ((kind & 3) == 1) items.emplace_back(static_cast<std::int32_t>(bits));
    if ((kind & 3) == 2) {
      float v;
      std::memcpy(&v, &bits, sizeof v);
      items.emplace_back(v);
    }
    if ((kind & 3) == 3) items.emplace_back(kvx::Logical{(bits & 1) != 0});
  }
  return items;
}

// The field of the read-back oracle for an item: its descriptor's letter
// ('i', 'f', 'e' for ES, 'l'; 0 for a text, which is left out), width and
// decimals.
struct Field {
  char letter = 0;
  int w = 0, d = 0;
};

Field field_for(kvx::Item::Kind kind, std::uint8_t kind_byte) {
  const int s = kind_byte >> 2;  // 0..63
  switch (kind) {
    case kvx::Item::Kind::integer:
      return {'i', 1 + s % 12, 0};
    case kvx::Item::Kind::real: {
      const int d = (s >> 1) & 7;
      return {(s & 1) ? 'e' : 'f', d + 3 + (s >> 4) * 5, d};
    }
    case kvx::Item::Kind::logical:
      return {'l', 1 + s % 4, 0};
    default:
      return {};
  }
}

// back, read from a field written for v with d decimals, is v within the
// rounding of the digits shown: half a unit of the last decimal (of the
// mantissa for ES), the expansion to 8 significant digits before it (7 kept
// when 8 or more are shown), and the reading's own rounding to binary32.
bool reads_back(float v, float back, int d, bool scientific) {
  if (std::isnan(v)) return std::isnan(back);
  if (std::isinf(v)) return back == v;
  const double x = v, y = back;
  const double size = std::max(std::fabs(x), std::fabs(y));
  const double last = 0.5 * std::pow(10.0, -d) * (scientific ? size : 1.0);
  const double slack = (last + 1.1e-6 * size) * (1 + 1e-9) +
                       static_cast<double>(std::numeric_limits<float>::denorm_min());
  return std::fabs(x - y) <= slack;
}

void check_read_back(std::span<const kvx::Item> all, std::span<const std::uint8_t> kinds) {
  std::vector<kvx::Item> items;
  std::vector<Field> fields;
  std::string text = "(";
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Field f = field_for(all[i].kind(), kinds[i]);
    if (f.letter == 0) continue;
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap in a
    // concatenation of temporaries.
    if (!items.empty()) text += ",1x,";
    text += f.letter;
    if (f.letter == 'e') text += 's';
    text += std::to_string(f.w);
    if (f.letter == 'f' || f.letter == 'e') {
      text += '.';
      text += std::to_string(f.d);
    }
    items.push_back(all[i]);
    fields.push_back(f);
  }
  if (items.empty()) return;
  text += ")";
  const kvx::ParsedLayout parsed = kvx::parse_layout(text);
  if (parsed.error != 0) std::abort();  // a layout of plain fields parses
  std::string out;
  kvx::format_layout(out, *parsed.layout, items);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Field& f = fields[i];
    const auto w = static_cast<std::size_t>(f.w);
    if (pos + w >= out.size()) std::abort();  // the line is too short
    const std::string_view field = std::string_view(out).substr(pos, w);
    pos += w;
    if (out[pos] != (i + 1 < items.size() ? ' ' : '\n')) std::abort();  // fields one blank apart
    ++pos;
    if (field.find_first_not_of('*') == std::string_view::npos) continue;  // too narrow
    const kvx::Item& item = items[i];
    if (f.letter == 'i') {
      std::int32_t back = 0;
      if (!kvx::read_free_text(field, {back}, kvx::err_branch).ok()) std::abort();
      if (back != item.integer()) std::abort();
    } else if (f.letter == 'l') {
      char back[1] = {' '};
      if (!kvx::read_free_text(field, {std::span<char>(back)}, kvx::err_branch).ok()) std::abort();
      if (back[0] != (item.logical() ? 'T' : 'F')) std::abort();
    } else {
      float back = 0;
      if (!kvx::read_free_text(field, {back}, kvx::err_branch).ok()) std::abort();
      if (!reads_back(item.real(), back, f.d, f.letter == 'e')) std::abort();
    }
  }
  if (pos != out.size()) std::abort();  // one line, nothing after the fields
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* chars = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(data, 0, size);
  const std::size_t text_size =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
  const std::string_view text(chars, text_size);
  std::vector<std::string> texts;
  std::vector<std::uint8_t> kinds;
  const std::size_t rest = text_size < size ? size - text_size - 1 : 0;
  const std::vector<kvx::Item> items = items_from(data + size - rest, rest, texts, kinds);
  check_read_back(items, kinds);
  if (!small_enough(text)) return 0;

  const kvx::ParsedLayout parsed = kvx::parse_layout(text);
  if (parsed.error == 0) {
    std::string out;
    kvx::format_layout(out, *parsed.layout, items);
    if (out.empty() || out.back() != '\n') std::abort();  // every line ends
    if (out != kvx::layout_detail::format_general(*parsed.layout, items)) std::abort();
  }

  // Round trip of a literal: "('" + text with '' for ' + "')" writes text.
  if (text.find('\n') == std::string_view::npos) {
    std::string literal = "('";
    for (const char c : text) {
      literal += c;
      if (c == '\'') literal += '\'';
    }
    literal += "')";
    const kvx::ParsedLayout lit = kvx::parse_layout(literal);
    if (lit.error != 0) std::abort();
    std::string out;
    kvx::format_layout(out, *lit.layout, {});
    if (out != std::string(text) + "\n") std::abort();
  }
  return 0;
}
