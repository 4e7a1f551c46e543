// The table's fixed-point numbers: append_fixed against a reference that
// rounds the value's units with llround and places the point in the
// integer's decimal digits.
#include "plot/text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace kvx::plot {
namespace {

std::string reference_fixed(double value, int decimals) {
  const long long units = std::llround(value * std::pow(10.0, decimals));
  std::string text = std::to_string(units < 0 ? -units : units);
  if (text.size() < static_cast<std::size_t>(decimals) + 1) {
    text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
  }
  if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
  return (units < 0 ? "-" : "") + text;
}

std::string fixed(double value, int decimals) {
  std::string out = "x";
  append_fixed(out, value, decimals);
  return out.substr(1);
}

TEST(AppendFixed, RoundsTheUnitsHalfAwayFromZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {-0.04, 1, "0.0"},
      {-0.0, 1, "0.0"},
      {3.0, 1, "3.0"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.0, 0, "0"},
      {0.05, 1, "0.1"},
      {1.005, 2, "1.00"},
      {359.95, 1, "360.0"},
      {0.49999999999999994, 0, "0"},  // truncation and the remainder: not x + 0.5
      {4503599627370495.5, 0, "4503599627370496"},
      {1e20, 1, "100000000000000000000.0"},  // beyond 2^52 units: the long way
      {-1e20, 2, "-100000000000000000000.00"},
      {std::nan(""), 1, "nan"},
      {-INFINITY, 1, "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
}

TEST(AppendFixed, RandomValuesAsTheReference) {
  std::mt19937_64 random(20270102);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> decimals(0, 9);
  std::uniform_int_distribution<int> magnitude(-4, 12);
  int reported = 0;
  for (int i = 0; i < 200000; ++i) {
    const int d = decimals(random);
    double v = unit(random) * std::pow(10.0, magnitude(random));
    // Every fourth value a half unit exactly, where the rounding turns.
    if (i % 4 == 0) v = (std::round(v * std::pow(10.0, d)) + 0.5) / std::pow(10.0, d);
    // Beyond llround's range the table above has the cases.
    if (std::fabs(v) * std::pow(10.0, d) >= 9e18) continue;
    const std::string want = reference_fixed(v, d);
    if (fixed(v, d) != want && reported++ < 10) {
      ADD_FAILURE() << v << " with " << d << ": " << fixed(v, d) << ", not " << want;
    }
  }
}

}  // namespace
}  // namespace kvx::plot
