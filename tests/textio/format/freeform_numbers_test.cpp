// Reals read free-form must be the binary32 rounding of the double nearest to
// the decimal text, bit for bit, whichever path the reader takes: random
// decimal numbers of every length and exponent are compared with from_chars.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textio/records/freeform.h"

namespace kvx {
namespace {

// The expected value: the text's double by from_chars, then rounded to float.
std::uint32_t expected_bits(const std::string& text) {
  double d = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
  EXPECT_EQ(r.ec, std::errc()) << text;
  return std::bit_cast<std::uint32_t>(static_cast<float>(d));
}

std::uint32_t read_bits(const std::string& text) {
  float v = -1.0f;
  EXPECT_TRUE(read_free_text(text, {ReadItem(v)}, err_branch).ok()) << text;
  return std::bit_cast<std::uint32_t>(v);
}

TEST(FreeformNumbers, BoundariesOfTheShortPath) {
  const std::vector<std::string> cases = {
      "36.9",
      "-0.05",
      "359.96",
      "1.5e3",
      "0.000123",
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "9007199254740991",
      "9007199254740992",
      "9007199254740993",
      "9007199254740993e-22",
      "1234567890123456789",
      "12345678901234567890",
      "0.1234567890123456789e-3",
      "3.4028235e38",
      "3.4028236e38",
      "1.17549435e-38",
      "1.4e-45",
      "7e-46",
      "16777217",
      "16777216.5",
      "0.30000000000000004",
      "123456789012345678901234567890",
      "5e-324",
      "2.5e-1",
      "100000000000000000000000.0",
      "1.00000000000000000000",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(read_bits(text), expected_bits(text)) << text;
  }
}

TEST(FreeformNumbers, RandomDecimalsMatchFromChars) {
  std::mt19937_64 rng(20250411);
  std::uniform_int_distribution<int> length(1, 24), exponent(-50, 50), digit(0, 9), coin(0, 3);
  for (int n = 0; n < 200000; ++n) {
    std::string digits;
    const int len = length(rng);
    for (int k = 0; k < len; ++k) digits += static_cast<char>('0' + digit(rng));
    std::string text = coin(rng) == 0 ? "-" : "";
    const int point = std::uniform_int_distribution<int>(0, len)(rng);
    text += digits.substr(0, static_cast<std::size_t>(point));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(point));
    if (coin(rng) != 0) text += "e" + std::to_string(exponent(rng));
    const std::uint32_t want = expected_bits(text);
    ASSERT_EQ(read_bits(text), want) << text;
  }
}

}  // namespace
}  // namespace kvx
