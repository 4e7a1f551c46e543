#include "dialogue/text_helpers.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kvx {

void textlen(int& ifirst, int& ilast, std::string_view text) {
  const TextSpan span = text_span(text);
  ifirst = span.first;
  ilast = span.last;
}

// The count comes from the binary32 logarithm: 1 + trunc(ln|ival| * log10(e))
// with every step in single precision, plus one for a minus sign. The
// magnitude is taken as unsigned, so -2147483648 has one too (2^31, exact as
// a float) and gives 11.
int integlen(int ival) {
  if (ival == 0) return 1;
  const std::uint32_t magnitude =
      ival < 0 ? 0u - static_cast<std::uint32_t>(ival) : static_cast<std::uint32_t>(ival);
  constexpr float kLog10E = 0.4342945f;
  static_assert(std::bit_cast<std::uint32_t>(kLog10E) == 0x3EDE5BD9u);
  const float decades = std::log(static_cast<float>(magnitude)) * kLog10E;
  const int digits_after_first = static_cast<int>(decades);
  return (ival < 0 ? 2 : 1) + digits_after_first;
}

// "/usr/local/data.txt" -> "data.txt" (8); "data.txt" -> "data.txt";
// "  dir/ " -> "dir/" (the last character is never taken as the separator);
// "/" -> "/" (1).
void path2basename(int& nbase, FixedText& base, std::string_view path) {
  int ifirst = 1;
  int ilast = 1;
  textlen(ifirst, ilast, path);
  if (ifirst == ilast) {
    base =
        path.empty() ? std::string_view(" ") : path.substr(static_cast<std::size_t>(ifirst - 1), 1);
    nbase = 1;
    return;
  }
  int slash = ifirst - 1;
  for (int j = ilast - 1; j >= ifirst; --j) {
    if (path[static_cast<std::size_t>(j - 1)] == '/') {
      slash = j;
      break;
    }
  }
  base = path.substr(static_cast<std::size_t>(slash), static_cast<std::size_t>(ilast - slash));
  nbase = ilast - slash;
}

}  // namespace kvx
