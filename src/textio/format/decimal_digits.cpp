#include "textio/format/decimal_digits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "textio/base/powers_of_ten.h"

namespace kvx {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int kMaxPow5 = 44;  // 5^44 * 2^24 < 2^128
constexpr auto kPow5 = [] {
  std::array<u128, kMaxPow5 + 1> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 5;
  return t;
}();

// Number of decimal digits of n > 0.
int digit_count(std::uint64_t n) {
  const int guess = (static_cast<int>(std::bit_width(n)) * 1233) >> 12;  // floor(log10(2^bits))
  return guess + 1 - (n < kPow10[static_cast<std::size_t>(guess)] ? 1 : 0);
}

constexpr std::uint64_t kPow10_19 = kPow10[19];

// Number of decimal digits of n > 0; beyond 64 bits, 19 more than those of
// n / 10^19.
int digit_count_wide(u128 n) {
  int more = 0;
  for (; n > UINT64_MAX; n /= kPow10_19) more += 19;
  return more + digit_count(static_cast<std::uint64_t>(n));
}

void put_8_digits(std::uint32_t q, char* d) {
  for (int i = 7; i >= 0; --i) {
    d[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
}

// The first 8 digits of n * 10^-scale, n > 0.
Digits8 leading_digits(std::uint64_t n, int scale) {
  Digits8 out{};
  const int count = digit_count(n);
  out.pos = count - scale;
  const std::uint64_t q = count >= 8 ? n / kPow10[static_cast<std::size_t>(count - 8)]
                                     : n * kPow10[static_cast<std::size_t>(8 - count)];
  put_8_digits(static_cast<std::uint32_t>(q), out.d);
  return out;
}
Digits8 leading_digits(u128 n, int scale) {
  if (n <= UINT64_MAX) return leading_digits(static_cast<std::uint64_t>(n), scale);
  Digits8 out{};
  const int count = digit_count_wide(n);  // 20 to 39
  out.pos = count - scale;
  // n / 10^(count - 8), the power split in two when beyond the table.
  const int cut = count - 8;
  const u128 q = cut <= 19 ? n / kPow10[static_cast<std::size_t>(cut)]
                           : n / kPow10_19 / kPow10[static_cast<std::size_t>(cut - 19)];
  put_8_digits(static_cast<std::uint32_t>(q), out.d);
  return out;
}

// The first 8 digits of m * 5^k * 10^-k for k too large for 128 bits, with a
// number in base 10^9 (k <= 149 and m < 2^24 give at most 13 limbs).
Digits8 leading_digits_big(std::uint32_t m, int k) {
  constexpr std::uint32_t kBase = 1000000000;
  std::uint32_t limb[16] = {m % kBase, m / kBase};
  int used = limb[1] ? 2 : 1;
  const int scale = k;
  while (k > 0) {
    const int step = k < 13 ? k : 13;  // 5^13 < 2^32
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= 5;
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const std::uint64_t v = limb[i] * factor + carry;
      limb[i] = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry) {
      limb[used++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
    k -= step;
  }
  // used >= 2 here: m * 5^45 > 10^31.
  const std::uint64_t top = static_cast<std::uint64_t>(limb[used - 1]) * kBase + limb[used - 2];
  const int top_digits = digit_count(top);  // 10..18
  Digits8 out{};
  out.pos = top_digits + 9 * (used - 2) - scale;
  put_8_digits(static_cast<std::uint32_t>(top / kPow10[static_cast<std::size_t>(top_digits - 8)]),
               out.d);
  return out;
}

}  // namespace

Digits8 expand(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xffu;
  std::uint32_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = static_cast<int>(biased) - 150;
  }
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  if (e >= 0) {
    if (e <= 40) return leading_digits(static_cast<std::uint64_t>(m) << e, 0);
    return leading_digits(static_cast<u128>(m) << e, 0);
  }
  const int k = -e;  // m * 2^-k = m * 5^k * 10^-k
  if (k <= 17) {
    return leading_digits(m * static_cast<std::uint64_t>(kPow5[static_cast<std::size_t>(k)]), k);
  }
  if (k <= kMaxPow5) return leading_digits(m * kPow5[static_cast<std::size_t>(k)], k);
  return leading_digits_big(m, k);
}

Shown round_shown(const Digits8& x, int n) {
  Shown s{};
  s.pos = x.pos;
  if (n < 0) return s;  // every shown digit lies beyond the first: zero
  bool raise;
  if (n >= 8) {
    std::memcpy(s.d, x.d, 7);
    raise = x.d[7] >= '5';
    s.d[7] = raise ? '0' : x.d[7];
    s.len = 8;
    n = 7;  // the carry enters at the 7th digit
  } else {
    std::memcpy(s.d, x.d, static_cast<std::size_t>(n));
    raise = x.d[n] >= '5';
    s.len = n;
  }
  if (!raise) return s;
  int i = n - 1;
  while (i >= 0 && s.d[i] == '9') s.d[i--] = '0';
  if (i >= 0) {
    ++s.d[i];
  } else {  // a carry out of the first digit: a leading 1
    std::memmove(s.d + 1, s.d, static_cast<std::size_t>(s.len));
    s.d[0] = '1';
    ++s.len;
    ++s.pos;
  }
  return s;
}

}  // namespace kvx
