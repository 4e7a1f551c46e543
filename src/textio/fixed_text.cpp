#include "textio/fixed_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvx {

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020u;

// The length of text without its trailing blanks (0 when all blank). Eight
// characters at a time while they are all blanks.
std::size_t without_trailing_blanks(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p + n - 8, 8);
    if (word != kEightBlanks) break;
    n -= 8;
  }
  while (n > 0 && p[n - 1] == ' ') --n;
  return n;
}

// The index of the first character that is not a blank; text holds one.
std::size_t first_non_blank(std::string_view text) {
  const char* p = text.data();
  std::size_t i = 0;
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word != kEightBlanks) break;
    i += 8;
  }
  while (p[i] == ' ') ++i;
  return i;
}

}  // namespace

TextSpan text_span(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t last = without_trailing_blanks(text);
  if (last == 0) {
    const int n = static_cast<int>(text.size());
    return {n, n};
  }
  return {static_cast<int>(first_non_blank(text)) + 1, static_cast<int>(last)};
}

std::string_view trimmed(std::string_view text) {
  if (text.empty()) return text;
  const std::size_t last = without_trailing_blanks(text);
  if (last == 0) return text.substr(text.size() - 1);
  const std::size_t first = first_non_blank(text);
  return text.substr(first, last - first);
}

void assign_fixed(std::span<char> field, std::string_view value) {
  const std::size_t n = std::min(field.size(), value.size());
  std::copy_n(value.data(), n, field.data());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

std::string fit(std::string_view value, std::size_t n) {
  std::string out(n, ' ');
  assign_fixed(std::span<char>(out.data(), out.size()), value);
  return out;
}

}  // namespace kvx
