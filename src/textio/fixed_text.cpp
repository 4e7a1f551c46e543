#include "textio/fixed_text.h"

#include <algorithm>

namespace kvx {

TextSpan text_span(std::string_view text) {
  const int n = static_cast<int>(text.size());
  int first = 1;
  int last = n;
  while (first < last && text[first - 1] == ' ') ++first;
  while (first < last && text[last - 1] == ' ') --last;
  if (last < first) first = last = 1;
  return {first, last};
}

std::string_view trimmed(std::string_view text) {
  if (text.empty()) return text;
  const TextSpan s = text_span(text);
  return text.substr(static_cast<std::size_t>(s.first - 1),
                     static_cast<std::size_t>(s.last - s.first + 1));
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
