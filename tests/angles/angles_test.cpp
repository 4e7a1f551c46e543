// The angle blocks bit for bit, deg and rad, and modulr's reduction rules.
#include "angles/angles.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kvx {
namespace {

// The bit pattern lets a check tell apart values that == treats as equal, such as 0 and -0, and
// see a difference of one unit in the last place.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Equal as binary32 values including the sign of zero; two NaNs are equal.
::testing::AssertionResult same_float(float got, float want) {
  // NaN compares unequal even to itself, so it needs its own test. The comparison of bits then
  // settles the rest, and 0.0 against -0.0 fails.
  if ((std::isnan(got) && std::isnan(want)) || bits(got) == bits(want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << " (0x" << std::hex << bits(got)
                                       << "), want " << want << " (0x" << bits(want) << ")";
}

class AnglesTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so a test reads filled global blocks whatever ran before
  // it.
  void SetUp() override { fill_angle_blocks(); }
};

// The expected literals are written to round to one particular float. pi and twopi share the
// significand 1.921fb6 and differ by one in the exponent, so twopi is exactly twice pi.
TEST_F(AnglesTest, ConstantsBitForBit) {
  EXPECT_EQ(bits(anglerad.halfpi), 0x3FC90FDBu);
  EXPECT_TRUE(same_float(anglerad.pi, 0x1.921fb6p+1f));
  EXPECT_TRUE(same_float(anglerad.twopi, 0x1.921fb6p+2f));
  EXPECT_TRUE(same_float(anglerad.quarterpi, 0.78539819f));
  EXPECT_TRUE(same_float(anglerad.thirdpi, 1.0471976f));
  EXPECT_TRUE(same_float(anglerad.threequarterpi, 2.3561945f));
  EXPECT_TRUE(same_float(anglerad.threehalfpi, 4.7123890f));
  EXPECT_TRUE(same_float(anglerad.degtorad, 0.017453292f));
  // 180/pi in binary32 is one unit below the value nearest to 180/pi.
  EXPECT_TRUE(same_float(anglerad.radtodeg, 57.295776f));
  // For a positive finite float, adding one to the bits gives the next larger float: here
  // 57.295776 steps to 57.295780.
  EXPECT_EQ(bits(anglerad.radtodeg) + 1, bits(57.295780f));
}

TEST_F(AnglesTest, BandsLieOneStepOfTenMicroradiansAroundTheConstants) {
  EXPECT_TRUE(same_float(angleradi.quarterpi, 0.78538817f));
  EXPECT_TRUE(same_float(angleradi.twopi, 6.2831755f));
  EXPECT_TRUE(same_float(anglerads.quarterpi, 0.7854082f));
  EXPECT_TRUE(same_float(anglerads.twopi, 6.2831955f));
  // The two lists are paired by index, because the centres and the bands are members of different
  // structs. Entry i must name the same angle in both, and the loop bound must match their length.
  const float AngleRad::*centre[] = {
      &AngleRad::quarterpi, &AngleRad::thirdpi,     &AngleRad::halfpi, &AngleRad::threequarterpi,
      &AngleRad::pi,        &AngleRad::threehalfpi, &AngleRad::twopi};
  const float AngleBand::*band[] = {&AngleBand::quarterpi, &AngleBand::thirdpi,
                                    &AngleBand::halfpi,    &AngleBand::threequarterpi,
                                    &AngleBand::pi,        &AngleBand::threehalfpi,
                                    &AngleBand::twopi};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const float c = anglerad.*centre[i];
    // The band limits are floats too, so the step cannot be exactly 1e-5. Near twopi neighbouring
    // floats are about 4.8e-7 apart, which the tolerance of 1e-6 leaves room for.
    EXPECT_NEAR(c - angleradi.*band[i], 1.0e-5, 1.0e-6);
    EXPECT_NEAR(anglerads.*band[i] - c, 1.0e-5, 1.0e-6);
  }
}

TEST_F(AnglesTest, DegAndRad) {
  EXPECT_TRUE(same_float(rad(180.0f), anglerad.pi));
  EXPECT_TRUE(same_float(rad(90.0f), anglerad.halfpi));
  EXPECT_TRUE(same_float(rad(360.0f), anglerad.twopi));
  EXPECT_TRUE(same_float(deg(anglerad.pi), 180.0f));
  EXPECT_TRUE(same_float(deg(anglerad.halfpi), 90.0f));
  // The round trip is not exact: 1 degree comes back as the float just below 1.
  EXPECT_TRUE(same_float(deg(rad(1.0f)), 0.99999994f));
  EXPECT_TRUE(same_float(rad(-0.0f), -0.0f));
}

// Filling must not build on what the blocks already hold. The casts to 9 and 7 words compile only
// while the structs have exactly those sizes, so adding a member means changing the word counts
// here.
TEST_F(AnglesTest, FillingAgainGivesTheSameBlocks) {
  const AngleRad before = anglerad;
  const AngleBand lower = angleradi, upper = anglerads;
  fill_angle_blocks();
  using Words9 = std::array<std::uint32_t, 9>;
  using Words7 = std::array<std::uint32_t, 7>;
  EXPECT_EQ(std::bit_cast<Words9>(anglerad), std::bit_cast<Words9>(before));
  EXPECT_EQ(std::bit_cast<Words7>(angleradi), std::bit_cast<Words7>(lower));
  EXPECT_EQ(std::bit_cast<Words7>(anglerads), std::bit_cast<Words7>(upper));
}

struct ModCase {
  float x;
  float m;
  float want;
};

// A negative remainder has the modulus added: -30 gives -30 + 360 = 330. Floats just below 360 are
// about 3.05e-5 apart, so 360 - 0.00001 rounds to 360 itself, while 360 - 0.0001 lands three steps
// below, at 359.99991. The result can therefore equal the modulus.
TEST(Modulr, ReducesIntoZeroToModulus) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ModCase cases[] = {
      {370.0f, 360.0f, 10.0f},
      {360.0f, 360.0f, 0.0f},
      {720.0f, 360.0f, 0.0f},
      {359.99f, 360.0f, 359.99f},
      {-30.0f, 360.0f, 330.0f},
      {-720.0f, 360.0f, -0.0f},     // a zero remainder keeps the sign of the input
      {-0.00001f, 360.0f, 360.0f},  // r + m rounds up to m
      {-0.0001f, 360.0f, 359.99991f},
      {1e10f, 360.0f, 280.0f},  // the remainder is exact, even for huge values
      {0.0f, 360.0f, 0.0f},
      {-0.0f, 360.0f, -0.0f},
      {200.0f, 180.0f, 20.0f},
      {-200.0f, 180.0f, 160.0f},
      {180.0f, 180.0f, 0.0f},
      {-180.0f, 180.0f, -0.0f},
      {179.0f, 180.0f, 179.0f},
      {nan, 360.0f, nan},
  };
  for (const ModCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " mod " << c.m);
    // No case expects 12345, so a result that was never written fails the check.
    float r = 12345.0f;
    modulr(&r, &c.x, c.m, 1);
    EXPECT_TRUE(same_float(r, c.want));
    // The in-place form must agree with the array form bit for bit.
    float in_place = c.x;
    modulr(in_place, c.m);
    EXPECT_TRUE(same_float(in_place, c.want));
  }
}

// The run into separate storage is the reference. The aliased run matches it only if no element is
// read after its own result has overwritten it.
TEST(Modulr, ResultMayBeTheSameStorageAsValues) {
  const std::vector<float> values = {370.0f, -30.0f, -720.0f, 359.99f, 1e10f, -0.00001f, 5.5f};
  std::vector<float> separate(values.size());
  modulr(separate.data(), values.data(), 360.0f, static_cast<std::int32_t>(values.size()));
  std::vector<float> aliased = values;
  modulr(aliased.data(), aliased.data(), 360.0f, static_cast<std::int32_t>(aliased.size()));
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(same_float(aliased[i], separate[i]));
}

// 370 would reduce to 10, so even one pass of the loop would change the 7 or the 8.
TEST(Modulr, CountBelowOneLeavesResultUntouched) {
  const float values[2] = {370.0f, 370.0f};
  for (std::int32_t count : {0, -1}) {
    float result[2] = {7.0f, 8.0f};
    modulr(result, values, 360.0f, count);
    EXPECT_EQ(result[0], 7.0f);
    EXPECT_EQ(result[1], 8.0f);
  }
}

}  // namespace
}  // namespace kvx
