// Fuzz target: layout strings. Any text is parsed; the checker used for the
// program's own layouts must agree with the parser, and a layout that parses
// formats items made from the rest of the input. Oracles: the lines equal
// those of the general form of every node (layout_detail::format_general);
// a text put in a literal (quotes doubled) is written back unchanged.
//
// Input: the layout text, a NUL byte, then item bytes: a kind byte followed
// by the item (4 bytes for an integer, a real or a logical; a length byte and
// the characters for a text).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "textio/layout.h"
#include "textio/layout_internal.h"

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

std::vector<kvx::Item> items_from(const std::uint8_t* p, std::size_t n,
                                  std::vector<std::string>& texts) {
  std::vector<kvx::Item> items;
  texts.reserve(n);
  while (n > 0 && items.size() < 24) {
    const std::uint8_t kind = *p++;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* chars = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(data, 0, size);
  const std::size_t text_size =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
  const std::string_view text(chars, text_size);
  if (!small_enough(text)) return 0;

  const kvx::ParsedLayout parsed = kvx::parse_layout(text);
  if (parsed.error != kvx::check_layout(text)) std::abort();  // checker and parser disagree
  if (parsed.error == 0) {
    std::vector<std::string> texts;
    const std::size_t rest = text_size < size ? size - text_size - 1 : 0;
    const std::vector<kvx::Item> items = items_from(data + size - rest, rest, texts);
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
