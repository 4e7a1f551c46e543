// Binary32 values through the F and ES writers, compared with an
// independent construction from the exact decimal expansion that the C
// library prints for the value: a stride through the 2^32 bit patterns and
// through the short binary fractions. The stride is KVX_FLOAT_STEP, or 1
// with KVX_FLOAT_FULL=1 (every float: hours), else the default below, under
// a minute in a plain test run (a CTest entry of its own).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/environment.h"
#include "textio/format/layout.h"

namespace kvx {
namespace {

// The exact value of a finite v != 0 as 0.digits * 10^exponent.
struct Exact {
  std::string digits;
  int exponent;
};

Exact exact_decimal(float v) {
  char text[200];
  // A binary32 value has at most 112 significant decimal digits; with 150
  // the printed expansion is exact (the rest are zeros).
  std::snprintf(text, sizeof text, "%.150e", std::fabs(static_cast<double>(v)));
  const std::string s = text;
  const std::size_t e = s.find('e');
  Exact x;
  x.digits = s.substr(0, 1) + s.substr(2, e - 2);
  x.exponent = std::atoi(s.c_str() + e + 1) + 1;
  return x;
}

// Adds one to a string of decimal digits; true when it grew a digit.
bool increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// The n shown significant digits: 8 digits truncated, then half up on that
// string, the 8th digit deciding when 8 or more are shown. Empty when n < 0
// or the value rounds to zero at n = 0.
Exact shown_digits(const Exact& x, int n) {
  const std::string t = x.digits.substr(0, 8);
  Exact r{"", x.exponent};
  if (n < 0) return r;
  if (n == 0) {
    if (t[0] >= '5') r = {"1", x.exponent + 1};
    return r;
  }
  const int keep = n >= 8 ? 7 : n;
  r.digits = t.substr(0, static_cast<std::size_t>(keep));
  const bool raise = t[static_cast<std::size_t>(keep)] >= '5';
  if (raise && increment(r.digits)) ++r.exponent;
  if (n >= 8) r.digits += raise ? '0' : t[7];
  return r;
}

char digit_at(const Exact& r, int i) {
  return (i >= 0 && i < static_cast<int>(r.digits.size())) ? r.digits[static_cast<std::size_t>(i)]
                                                           : '0';
}

std::string right(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// x is the exact expansion of v (when v is finite and not zero).
std::string expected_fixed(float v, const Exact& x, int w, int d) {
  const bool neg = std::signbit(v);
  if (std::isnan(v)) return right(neg ? "-NaN" : "NaN", w);
  if (std::isinf(v)) return right(neg ? "-INF" : "INF", w);
  const int f = w - (neg ? 1 : 0) - d - 1;
  std::string integer, fraction;
  bool to_zero = false;
  if (v == 0.0f) {
    fraction.assign(static_cast<std::size_t>(d), '0');
  } else {
    const Exact r = shown_digits(x, x.exponent + d);
    for (int i = 0; i < r.exponent; ++i) integer += digit_at(r, i);
    for (int i = 0; i < d; ++i) fraction += digit_at(r, r.exponent + i);
    to_zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
  }
  if (to_zero) return right((f >= 1 ? "0." : ".") + fraction, w);
  if (static_cast<int>(integer.size()) > f) return std::string(static_cast<std::size_t>(w), '*');
  if (integer.empty() && f >= 1) integer = "0";
  return right((neg ? "-" : "") + integer + "." + fraction, w);
}

std::string expected_scientific(float v, const Exact& x, int w, int d) {
  const bool neg = std::signbit(v);
  if (std::isnan(v)) return right(neg ? "-NaN" : "NaN", w);
  if (std::isinf(v)) return right(neg ? "-INF" : "INF", w);
  std::string mantissa(static_cast<std::size_t>(d) + 1, '0');
  int e = 0;
  if (v != 0.0f) {
    const Exact r = shown_digits(x, d + 1);
    for (int i = 0; i <= d; ++i) mantissa[static_cast<std::size_t>(i)] = digit_at(r, i);
    e = r.exponent - 1;
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "%c%02d", e < 0 ? '-' : '+', std::abs(e));
  return right((neg ? "-" : "") + mantissa.substr(0, 1) + "." + mantissa.substr(1) + "E" + exponent,
               w);
}

struct Form {
  const char* layout;
  bool fixed;
  int w, d;
};

TEST(LayoutExhaustive, RealsAgainstExactExpansion) {
  const Form forms[] = {
      {"(f6.1)", true, 6, 1},     {"(f4.1)", true, 4, 1},       {"(f12.5)", true, 12, 5},
      {"(f16.9)", true, 16, 9},   {"(f50.10)", true, 50, 10},   {"(es10.3)", false, 10, 3},
      {"(es14.7)", false, 14, 7}, {"(es18.10)", false, 18, 10}, {"(es8.0)", false, 8, 0}};
  std::vector<Layout> layouts;
  for (const Form& f : forms) layouts.push_back(std::move(*parse_layout(f.layout).layout));
  const std::uint64_t step = kvx_test::float_walk_step(9973);
  std::string out;
  long failures = 0;
  std::uint64_t checked = 0;
  auto check = [&](float v) {
    const Item item[] = {v};
    const Exact x = std::isfinite(v) && v != 0.0f ? exact_decimal(v) : Exact{};
    for (std::size_t i = 0; i < layouts.size() && failures < 20; ++i) {
      const Form& f = forms[i];
      format_layout(out, layouts[i], item);
      const std::string want =
          (f.fixed ? expected_fixed(v, x, f.w, f.d) : expected_scientific(v, x, f.w, f.d)) + "\n";
      if (out != want) {
        ++failures;
        ADD_FAILURE() << f.layout << " " << std::hexfloat << v << ": got [" << out << "] want ["
                      << want << "]";
      }
    }
    ++checked;
  };
  // A stride through all bit patterns: every exponent, subnormals,
  // infinities and not-a-numbers of both signs.
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += step)
    check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  // Short binary fractions, whose expansions end early: the halfway cases,
  // every one at a stride up to 4096, else at a stride of step / 4096.
  const int k_step = static_cast<int>((step + 4095) / 4096);
  for (int k = -200000; k <= 200000; k += k_step)
    for (float unit : {0.5f, 0.25f, 0.125f, 0x1p-10f, 0x1p-20f})
      check(static_cast<float>(k) * unit);
  std::printf("checked %llu values in %zu forms\n", static_cast<unsigned long long>(checked),
              layouts.size());
}

}  // namespace
}  // namespace kvx
