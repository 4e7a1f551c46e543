#include "textio/base/fixed_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kvx {

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020u;

// The place, counted from 1, of the last byte of word (8 characters in
// memory order) that is not a blank, or 0 when all are blanks.
int last_non_blank_in(std::uint64_t word) {
  const std::uint64_t x = word ^ kEightBlanks;
  if (x == 0) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    return (63 - std::countl_zero(x)) / 8 + 1;
  } else {
    return 8 - std::countr_zero(x) / 8;
  }
}

// The length of text without its trailing blanks (0 when all blank), eight
// characters at a time from the right; fewer than eight left at the start
// are looked at in the first eight (the blank 55-character comment of every
// result line: 7 words instead of 6 words and 7 characters; measured against
// the character loop, 100k records: 2924 -> 2890 instructions per record
// (alphanumerical), 3281 -> 3247 (numerical)). Every place of a character
// in texts up to 64 long is checked by tests/textio/base/fixed_text_test.cpp.
std::size_t without_trailing_blanks(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t word;
  while (n >= 8) {
    std::memcpy(&word, p + n - 8, 8);
    if (const int last = last_non_blank_in(word); last != 0)
      return n - 8 + static_cast<std::size_t>(last);
    n -= 8;
  }
  if (n == 0) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (text.size() >= 8) {
      std::memcpy(&word, p, 8);
      // Only the first n characters count: the others are taken as blanks.
      const std::uint64_t keep = (std::uint64_t{1} << (8 * n)) - 1;
      return static_cast<std::size_t>(last_non_blank_in((word & keep) | (kEightBlanks & ~keep)));
    }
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

// True when a text of at most 64 characters is all blanks: one compare with
// blanks by the C library's memcmp, which takes such a text in two vector
// compares (the blank comment of every result line: 100k records,
// callgrind, 1700 -> 1689 instructions per record, alphanumerical, 1781 ->
// 1774 numerical, against the scan of the words from the right).
constexpr std::array<char, 64> kBlanks = [] {
  std::array<char, 64> b{};
  b.fill(' ');
  return b;
}();
bool all_blank_to_64(const char* p, std::size_t n) {
  return n <= kBlanks.size() && std::memcmp(p, kBlanks.data(), n) == 0;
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
  if (all_blank_to_64(text.data(), text.size())) return text.substr(text.size() - 1);
  const std::size_t last = without_trailing_blanks(text);
  if (last == 0) return text.substr(text.size() - 1);
  const std::size_t first = first_non_blank(text);
  return text.substr(first, last - first);
}

std::string_view stripped(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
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
