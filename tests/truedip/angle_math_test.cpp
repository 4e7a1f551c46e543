// The solver's compile-time angle constants against the blocks the program
// fills at its start, and its reduction of angles.
#include "truedip/angle_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "angles/angles.h"

namespace kvx::truedip {
namespace {

std::uint32_t bits32(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits64(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(AngleMath, FloatConstantsAreTheStartUpBlocksBitForBit) {
  anglerad = {};
  fill_angle_blocks();
  using C = AngleConstants<float>;
  EXPECT_EQ(bits32(C::halfpi), bits32(anglerad.halfpi));
  EXPECT_EQ(bits32(C::pi), bits32(anglerad.pi));
  EXPECT_EQ(bits32(C::degtorad), bits32(anglerad.degtorad));
  EXPECT_EQ(bits32(C::radtodeg), bits32(anglerad.radtodeg));
  EXPECT_EQ(bits32(C::halfpi), 0x3FC90FDBu);
  // deg and rad, which read the blocks, and the solver's conversions agree.
  for (const float x : {0.0f, -0.0f, 1.0f, 16.0f, 89.99f, 180.0f, -345.7f, 3.0e38f, 1.0e-40f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(bits32(to_radians(x)), bits32(rad(x)));
    EXPECT_EQ(bits32(to_degrees(x)), bits32(deg(x)));
  }
  static_assert(std::bit_cast<std::uint32_t>(dip_tolerance<float>) == 0x38D1B717u);
}

TEST(AngleMath, DoubleConstantsAreTheNearestDoubles) {
  using C = AngleConstants<double>;
  // pi = 0x1.921fb54442d18p+1, the double nearest to pi; pi/180 and 180/pi
  // each one correctly rounded operation on it.
  EXPECT_EQ(bits64(C::pi), 0x400921FB54442D18u);
  EXPECT_EQ(bits64(C::halfpi), 0x3FF921FB54442D18u);
  EXPECT_EQ(bits64(C::degtorad), 0x3F91DF46A2529D39u);            // 0.017453292519943295
  EXPECT_EQ(bits64(C::radtodeg), 0x404CA5DC1A63C1F8u);            // 57.29577951308232
  EXPECT_EQ(bits64(dip_tolerance<double>), 0x3F1A36E2EB1C432Du);  // 1e-4
  EXPECT_EQ(to_radians(180.0), C::pi);
  EXPECT_EQ(to_degrees(C::pi), 180.0);
}

TEST(AngleMath, ReductionIntoAFullOrHalfTurn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, modulus, want;
  };
  const Case cases[] = {
      {370, 360, 10},     {360, 360, 0}, {359.99, 360, 359.99}, {-30, 360, 330},
      {-720, 360, -0.0},  {720, 360, 0}, {200, 180, 20},        {-200, 180, 160},
      {-180, 180, -0.0},  {180, 180, 0}, {0.0, 360, 0.0},       {-0.0, 360, -0.0},
      {-1e-20, 360, 360},  // r + m rounds up to m
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " mod " << c.modulus);
    EXPECT_EQ(bits64(reduce_angle(c.x, c.modulus)), bits64(c.want));
  }
  EXPECT_TRUE(std::isnan(reduce_angle(nan, 360.0)));
  EXPECT_TRUE(std::isnan(reduce_angle(inf, 360.0)));
  EXPECT_TRUE(std::isnan(reduce_angle(-inf, 360.0)));
  // In float the same rules give modulr's edge values.
  EXPECT_EQ(reduce_angle(-0.00001f, 360.0f), 360.0f);
  EXPECT_EQ(bits32(reduce_angle(-720.0f, 360.0f)), bits32(-0.0f));
}

}  // namespace
}  // namespace kvx::truedip
