// The F writer takes a short exact path for Fw.1 with w <= 8 and values
// below 10^6, and the 8-digit expansion for the rest; both must give the
// same text for every value. The plain test walks the floats below 10^4 in
// magnitude at a stride, plus the values where the short path hands over to
// the general one. The long walk (a CTest entry of its own) takes the floats
// below 10^8 at the stride KVX_FLOAT_STEP, or every one of them with
// KVX_FLOAT_FULL=1, else at the default stride below, under a minute.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/environment.h"
#include "textio/format/field_writers.h"
#include "textio/format/layout_internal.h"

namespace kvx {
namespace {

using layout_detail::fixed_field;
using layout_detail::FixedPath;

struct Form {
  int w, d;
};

// Every width of the short path (f1.1 to f8.1: the program writes f6.1,
// f7.1 and f4.1), with fields too narrow for a sign or a leading zero, and
// the first width beyond it.
constexpr Form kForms[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}};

// Compares the two paths for v in every form; counts the differences and
// reports the first few.
int compare(float v, int& reported) {
  int differences = 0;
  for (const Form& f : kForms) {
    const std::string fast = fixed_field(v, f.w, f.d, FixedPath::any);
    const std::string general = fixed_field(v, f.w, f.d, FixedPath::general);
    if (fast == general) continue;
    ++differences;
    if (reported++ < 20) {
      ADD_FAILURE() << "f" << f.w << "." << f.d << " " << std::hexfloat << v << ": short [" << fast
                    << "] general [" << general << "]";
    }
  }
  return differences;
}

// Every float in [0, limit) at the stride, with both signs.
int walk(float limit, std::uint32_t step, int& reported) {
  int differences = 0;
  const std::uint32_t end = std::bit_cast<std::uint32_t>(limit);
  for (std::uint64_t bits = 0; bits < end; bits += step) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    differences += compare(v, reported) + compare(-v, reported);
  }
  return differences;
}

TEST(LayoutFixedPaths, AgreeOnAStrideThroughSmallValues) {
  int reported = 0;
  EXPECT_EQ(walk(10000.0f, 30011, reported), 0);
}

TEST(LayoutFixedPaths, AgreeWhereRoundingAndPathsChange) {
  int reported = 0;
  int differences = 0;
  // Tenths, hundredths and halves: the halfway cases of one and two
  // decimals, the carries of 9.95 and 99.95, and their float neighbours.
  for (int k = 0; k <= 20000; ++k) {
    for (float v : {static_cast<float>(k) / 100.0f, static_cast<float>(k) * 0.125f,
                    static_cast<float>(k) / 20.0f}) {
      for (float n : {v, std::nextafter(v, 0.0f), std::nextafter(v, 1e30f)}) {
        differences += compare(n, reported) + compare(-n, reported);
      }
    }
  }
  // Around every power of ten: where the short path stops (10^6) and the
  // integer digits outgrow the field.
  for (float p = 1e-12f; p < 1e12f; p *= 10.0f) {
    float v = p;
    for (int i = 0; i < 50; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 100; ++i, v = std::nextafter(v, 1e30f))
      differences += compare(v, reported) + compare(-v, reported);
  }
  // Zeros, the smallest and largest values, infinities, not-a-numbers.
  for (float v : {0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN(), 0.05f, 0.04999999f, 0.95f})
    differences += compare(v, reported) + compare(-v, reported);
  EXPECT_EQ(differences, 0);
}

// The short path itself against the texts the program is known to write.
TEST(LayoutFixedPaths, KnownTexts) {
  struct Case {
    float v;
    int w, d;
    const char* text;
  };
  const Case cases[] = {
      {30.0f, 6, 1, "  30.0"},    {5.25f, 6, 1, "   5.3"},    {-45.04f, 6, 1, " -45.0"},
      {359.96f, 6, 1, " 360.0"},  {0.5f, 6, 1, "   0.5"},     {-0.5f, 6, 1, "  -0.5"},
      {-0.04f, 6, 1, "   0.0"},   {-0.0f, 6, 1, "  -0.0"},    {0.0f, 6, 1, "   0.0"},
      {99.94f, 4, 1, "99.9"},     {99.96f, 4, 1, "****"},     {-9.94f, 4, 1, "-9.9"},
      {0.25f, 4, 1, " 0.3"},      {2.45f, 4, 1, " 2.5"},      {-0.5f, 3, 1, "-.5"},
      {0.5f, 2, 1, ".5"},         {-0.5f, 2, 1, "**"},        {9999.9f, 6, 1, "9999.9"},
      {-999.9f, 6, 1, "-999.9"},  {-1000.0f, 6, 1, "******"}, {2.5f, 5, 0, "   3."},
      {0.001f, 8, 4, "  0.0010"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed_field(c.v, c.w, c.d, FixedPath::any), c.text)
        << "f" << c.w << "." << c.d << " " << c.v;
  }
}

// The common case ends at the float just below 999.95: 999.95f itself is
// 999.9500122..., whose hundredfold is not below 99995, and the float
// before it, 999.9499512..., is the last that rounds to 999.9.
TEST(LayoutFixedPaths, TheCommonCaseEndsJustBelow999_95) {
  EXPECT_EQ(std::bit_cast<float>(kCommonFixed1Last), std::nextafter(999.95f, 0.0f));
  std::uint64_t x = 0;
  EXPECT_TRUE(fixed_1_common(std::nextafter(999.95f, 0.0f), 6, x));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&x), 6), " 999.9");
  for (const float v : {999.95f, -0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(fixed_1_common(v, 6, x)) << v;
  }
  EXPECT_EQ(fixed_field(999.95f, 6, 1, FixedPath::any), "1000.0");
}

TEST(LayoutFixedPaths, AgreeOnEveryFloatBelow1e8) {
  int reported = 0;
  EXPECT_EQ(walk(1e8f, kvx_test::float_walk_step(1999), reported), 0);
}

}  // namespace
}  // namespace kvx
