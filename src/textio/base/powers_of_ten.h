// Powers of ten, 10^0 to 10^19: the one table of the text record layer, used
// for decimal digits on output (layout fields) and for numbers read free-form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvx {

inline constexpr std::array<std::uint64_t, 20> kPow10 = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// 10^k as a double, k <= 18 (below 2^63, so the conversion is one signed
// instruction; every such power is an exact double, as up to 10^22).
inline constexpr std::size_t kMaxPow10Double = 18;
inline double pow10_double(std::size_t k) {
  return static_cast<double>(static_cast<std::int64_t>(kPow10[k]));
}

}  // namespace kvx
