// The pure record checks: which check fails first, in float and in double,
// values that are not numbers included.
#include "truedip/checks.h"

#include <gtest/gtest.h>

#include <limits>

namespace kvx::truedip {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using F = CheckFailure;

// With 'A' as letter2, dipa2 holds the strike instead of a dip, which is why 200 passes there
// while 95 with 'N' fails.
struct LetterCase {
  const char* name;
  double dipa1;
  char letter1;
  double dipa2;
  char letter2;
  CheckFailure want;
};

// A dipa2 within the tolerance of zero makes azimuth2 the strike: with an infinite azimuth2, a
// dipa2 of 50 gives second_direction_not_finite, but 0 gives strike_not_finite.
struct AzimuthCase {
  const char* name;
  double dipa1, azimuth1, dipa2, azimuth2;
  CheckFailure want;
};

// Rows with several bad values pin the order: letters come first, then the second value, and the
// first dip last. So NaN, 'E', NaN, 'N' reports the second dip.
const LetterCase kLetterCases[] = {
    {"good", 20, 'E', 30, 'N', F::none},
    {"strike not range-checked", 20, 'E', 200, 'A', F::none},
    {"dips of 0 and 90 pass", 0, 'W', 90, 'S', F::none},
    {"lower case", 20, 'e', 30, 'N', F::first_letter},
    {"first letter before everything", kNaN, 'X', kNaN, 'Q', F::first_letter},
    {"second letter", 20, 'E', 30, 'a', F::second_letter},
    {"same axis", 20, 'E', 30, 'W', F::same_axis},
    {"second dip", 20, 'E', 95, 'N', F::second_dip_range},
    {"second dip NaN", 20, 'E', kNaN, 'N', F::second_dip_range},
    {"second dip infinite", 20, 'E', kInf, 'N', F::second_dip_range},
    {"second dip before first", kNaN, 'E', kNaN, 'N', F::second_dip_range},
    {"strike infinite", 16, 'W', kInf, 'A', F::strike_not_finite},
    {"strike minus infinite", 16, 'W', -kInf, 'A', F::strike_not_finite},
    {"strike NaN before the first dip", kNaN, 'W', kNaN, 'A', F::strike_not_finite},
    {"first dip NaN", kNaN, 'E', 50, 'N', F::first_dip_range},
    {"first dip infinite", kInf, 'E', 50, 'N', F::first_dip_range},
    {"first dip negative", -0.5, 'E', 50, 'N', F::first_dip_range},
};

// The order here is second dip, finite directions, directions too close modulo 180, then first
// dip. The row 95, 10, 30, 10 breaks the last two rules and must report the directions.
const AzimuthCase kAzimuthCases[] = {
    {"good", 16, 90, 50, 0, F::none},
    {"azimuths not range-checked", 20, -400, 30, 1000, F::none},
    {"directions 1e-3 apart", 20, 10, 30, 10.001, F::none},
    {"second dip", 20, 10, 91, 100, F::second_dip_range},
    {"second dip NaN before the directions", 20, kNaN, kNaN, 0, F::second_dip_range},
    {"first direction NaN", 16, kNaN, 50, 0, F::first_direction_not_finite},
    {"first direction infinite", 16, -kInf, 0, 200, F::first_direction_not_finite},
    {"first direction before the first dip", 95, kNaN, 50, 0, F::first_direction_not_finite},
    {"second direction infinite", 16, 90, 50, kInf, F::second_direction_not_finite},
    {"strike infinite", 16, 90, 0, kInf, F::strike_not_finite},
    {"strike NaN, second dip within the tolerance", 16, 90, 0.00005, kNaN, F::strike_not_finite},
    {"opposite directions", 20, 10, 30, 190, F::same_direction_early},
    {"strike along the direction", 20, 90, 0, 270, F::same_direction_early},
    {"directions before the first dip", 95, 10, 30, 10, F::same_direction_early},
    {"first dip", 90.5, 10, 30, 100, F::first_dip_range},
    {"first dip NaN", kNaN, 90, 50, 0, F::first_dip_range},
};

// The tables hold doubles and are narrowed to T here, so one set of expected failures serves both
// precisions; NaN and the infinities survive the narrowing.
template <typename T>
void check_all() {
  for (const LetterCase& c : kLetterCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_alphanumerical(T(c.dipa1), c.letter1, T(c.dipa2), c.letter2), c.want);
  }
  for (const AzimuthCase& c : kAzimuthCases) {
    SCOPED_TRACE(c.name);
    // Only the failure is compared; the reduced difference dd has its own test below.
    EXPECT_EQ(check_numerical(T(c.dipa1), T(c.azimuth1), T(c.dipa2), T(c.azimuth2)).failure,
              c.want);
  }
}

TEST(TrueDipChecks, FirstFailingCheckInFloat) { check_all<float>(); }
TEST(TrueDipChecks, FirstFailingCheckInDouble) { check_all<double>(); }

// Opposite directions lie on one line, so 190 - 10 = 180 reduces to 0 and counts as the same
// direction.
TEST(TrueDipChecks, SameDirectionGivesTheReducedDifference) {
  EXPECT_EQ(check_numerical(20.0f, 10.0f, 30.0f, 190.0f).dd, 0.0f);
  // -170.00005 - 10 reduced modulo 180 lies just below 180.
  const auto below = check_numerical(20.0f, 10.0f, 30.0f, -170.00005f);
  // Closeness has to be seen at both ends of the range: a difference just below 180 is as near to
  // parallel as one just above 0.
  EXPECT_EQ(below.failure, F::same_direction_early);
  EXPECT_GT(below.dd, 179.9999f);
  // Floats near 170 are about 0.000015 apart, so the input is stored as about -170.000046 and the
  // difference reduces to about 179.99995. A far smaller offset would be lost in rounding and
  // could not test this side.
  EXPECT_LT(below.dd, 180.0f);
}

}  // namespace
}  // namespace kvx::truedip
