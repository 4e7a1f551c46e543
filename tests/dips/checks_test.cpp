// The record checks: their order, their texts and the lines they show.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "dip_test_support.h"

namespace kvx::test {
namespace {

// One record with the comment and message it should lead to; comment and lines are both empty for
// a record that passes.
struct CheckCase {
  const char* name;
  DataFormat format;
  DipRecord rec;
  const char* comment;  // "" when the record passes
  std::string lines;    // the message lines inside the error frame
};

// Shared by letters and azimuths. The late form of this message comes from the conversion, for
// records the checks let through.
const char* const kEarly = "error: same dip direction [modulo 180], early detection";

// The message stops at the first letter, so a wrong second letter goes unmentioned.
std::string first_letter(char c) {
  return record_line(1) + " 1st dip direction = " + c + "\n" +
         " => 1st dip direction should be E,W,N,S\n";
}

std::string same_axis(char c1, char c2) {
  return record_line(1) + " 1st dip direction = " + c1 + "\n" + " 2nd dip direction = " + c2 +
         "\n" + " => Same directions modulo 180 deg\n";
}

// value is the dip as printed, 7 columns with one decimal, so 95 is passed as "   95.0".
std::string dip_range(int which, const char* value) {
  const std::string n = which == 1 ? "1st" : "2nd";
  return record_line(1) + " " + n + " dip out of [0,90]\n" + " " + n + " dip = " + value + "\n";
}

// NaN compares false with both 0 and 90, so a test for dips below 0 or above 90 would let it
// through; the dip has to be required to lie inside [0,90].
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// A strike gets its own wording although it has no input field of its own: it comes as the second
// dip with letter 'A', or as the second direction when the second dip is 0.
const char* const kStrike = "error: strike is not a finite number";

// what and label are separate because the two lines name a direction differently: "1st dip
// direction" and "1st dip dir =".
std::string not_finite(const std::string& what, const std::string& label, const char* value) {
  return record_line(1) + " " + what + " is not a finite number\n" + " " + label + " " + value +
         "\n";
}

// dd is the difference after reduction modulo 180. For 10 and 190 it is 0, but it can also end up
// just under 180, which means the same axis as well.
std::string same_strike(const char* dd1, const char* dd2, const char* dd) {
  return record_line(1) + " The two data have same strike\n" + " 1st dip dir = dd1 = " + dd1 +
         "\n" + " 2nd dip dir = dd2 = " + dd2 + "\n" + " dd2 - dd1 = " + dd + " [modulo 180]\n";
}

// One fault is reported per record, so the order of the checks is visible: the first letter comes
// before the second letter and the dips, the directions before the first dip, and the second dip
// before the first. Reordering them changes the comment for records with several faults.
TEST_F(DipTest, ChecksRejectWithTheFirstFailingCheck) {
  // The near-equal azimuths follow binary32 arithmetic. 10.00005 is stored 52 steps of 2^-20 above
  // 10, so the difference prints as 4.959E-05. From 10 to -170.00005 it is about -180.00005, which
  // modulo 180 is about 179.99995 and prints as 1.800E+02. Both ends of the range must therefore
  // count as the same direction.
  const CheckCase cases[] = {
      // letters
      {"lower-case letter", kAlpha, alpha(20, 'e', 30, 'N'),
       "error: 1st direction should be E,W,N,S", first_letter('e')},
      {"several faults, first letter reported", kAlpha, alpha(95, 'X', 30, 'Q'),
       "error: 1st direction should be E,W,N,S", first_letter('X')},
      {"'A' in first place", kAlpha, alpha(20, 'A', 30, 'N'),
       "error: 1st direction should be E,W,N,S", first_letter('A')},
      {"bad second letter", kAlpha, alpha(20, 'E', 30, 'a'),
       "error: 2nd direction should be E,W,N,S,A",
       record_line(1) + " 2nd dip direction = a\n" + " => 2nd dip direction should be E,W,N,S,A\n"},
      {"E and W", kAlpha, alpha(20, 'E', 30, 'W'), kEarly, same_axis('E', 'W')},
      {"N and S", kAlpha, alpha(20, 'N', 30, 'S'), kEarly, same_axis('N', 'S')},
      {"N and N", kAlpha, alpha(20, 'N', 30, 'N'), kEarly, same_axis('N', 'N')},
      {"second dip too steep", kAlpha, alpha(20, 'E', 95, 'N'), "error: 2nd app dip out of [0,90]",
       dip_range(2, "   95.0")},
      {"second dip negative", kAlpha, alpha(20, 'E', -0.5f, 'N'),
       "error: 2nd app dip out of [0,90]", dip_range(2, "   -0.5")},
      {"first dip too steep", kAlpha, alpha(123.4f, 'E', 30, 'N'),
       "error: 1st app dip out of [0,90]", dip_range(1, "  123.4")},
      {"second dip checked before first", kAlpha, alpha(95, 'E', 95, 'N'),
       "error: 2nd app dip out of [0,90]", dip_range(2, "   95.0")},
      // azimuths
      {"second dip too steep, numerical", kNum, numeric(20, 10, 91, 100),
       "error: 2nd app dip out of [0,90]", dip_range(2, "   91.0")},
      {"opposite directions", kNum, numeric(20, 10, 30, 190), kEarly,
       same_strike("   10.0", "  190.0", " 0.000E+00")},
      {"directions 5e-5 apart", kNum, numeric(20, 10, 30, 10.00005f), kEarly,
       same_strike("   10.0", "   10.0", " 4.959E-05")},
      {"directions 180 apart below zero", kNum, numeric(20, 10, 30, -170.00005f), kEarly,
       same_strike("   10.0", " -170.0", " 1.800E+02")},
      {"strike along the direction", kNum, numeric(20, 90, 0, 270), kEarly,
       same_strike("   90.0", "  270.0", " 0.000E+00")},
      {"first dip too steep, numerical", kNum, numeric(90.5f, 10, 30, 100),
       "error: 1st app dip out of [0,90]", dip_range(1, "   90.5")},
      {"first dip negative, numerical", kNum, numeric(-1, 10, 30, 100),
       "error: 1st app dip out of [0,90]", dip_range(1, "   -1.0")},
      {"directions checked before first dip", kNum, numeric(95, 10, 30, 10), kEarly,
       same_strike("   10.0", "   10.0", " 0.000E+00")},
      // values that are not numbers
      {"first dip NaN", kAlpha, alpha(kNaN, 'E', 50, 'N'), "error: 1st app dip out of [0,90]",
       dip_range(1, "    NaN")},
      {"second dip NaN", kNum, numeric(16, 90, kNaN, 0), "error: 2nd app dip out of [0,90]",
       dip_range(2, "    NaN")},
      {"strike infinite", kAlpha, alpha(16, 'W', kInf, 'A'), kStrike,
       not_finite("strike", "strike =", "    INF")},
      {"strike NaN, numerical", kNum, numeric(16, 90, 0, kNaN), kStrike,
       not_finite("strike", "strike =", "    NaN")},
      {"first direction NaN", kNum, numeric(95, kNaN, 50, 0),
       "error: 1st direction is not a finite number",
       not_finite("1st dip direction", "1st dip dir =", "    NaN")},
      {"first direction minus infinite", kNum, numeric(16, -kInf, 0, 200),
       "error: 1st direction is not a finite number",
       not_finite("1st dip direction", "1st dip dir =", "   -INF")},
      {"second direction infinite", kNum, numeric(16, 90, 50, kInf),
       "error: 2nd direction is not a finite number",
       not_finite("2nd dip direction", "2nd dip dir =", "    INF")},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The error frame waits for a return, so the keyboard input is renewed before each case.
    answer_returns();
    // The check writes its comment into the record, so it works on a copy and the table can stay
    // const.
    DipRecord rec = c.rec;
    EXPECT_EQ(check_record(c.format, 1, rec), RecordOutcome::rejected);
    EXPECT_EQ(rec.comment.view(), fit(c.comment, 55));
    EXPECT_EQ(take_captured(6), error_frame(c.lines));
  }
}

// These records mark the limits: dips of exactly 0 and 90 pass, and directions 1e-3 apart count as
// different, while 5e-5 is too close. Azimuths -400 and 1000 pass because they differ by 1400,
// which is 140 modulo 180.
TEST_F(DipTest, ChecksPassSilently) {
  // A strike given with letter 'A' is not compared with the direction here: E with strike 90
  // passes and is rejected in the conversion. The numerical form of that fault is caught by the
  // checks.
  const CheckCase cases[] = {
      {"E and N", kAlpha, alpha(20, 'E', 30, 'N'), "", ""},
      {"W and S", kAlpha, alpha(20, 'W', 30, 'S'), "", ""},
      {"a strike is not range-checked", kAlpha, alpha(20, 'E', 200, 'A'), "", ""},
      {"a strike along the direction is left to the conversion", kAlpha, alpha(16, 'E', 90, 'A'),
       "", ""},
      {"dips of 0 and 90", kAlpha, alpha(0, 'E', 90, 'N'), "", ""},
      {"dips of 90 and 0", kNum, numeric(90, 10, 0, 100), "", ""},
      {"directions 1e-3 apart", kNum, numeric(20, 10, 30, 10.001f), "", ""},
      {"azimuths are not range-checked", kNum, numeric(20, -400, 30, 1000), "", ""},
      {"zero first dip is left to the conversion", kNum, numeric(0, 90, 30, 0), "", ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    DipRecord rec = c.rec;
    // Here converted just says that the record passed; the conversion is a separate step.
    EXPECT_EQ(check_record(c.format, 1, rec), RecordOutcome::converted);
    EXPECT_EQ(rec.comment.view(), blanks(55));
    EXPECT_EQ(take_captured(6), "");
  }
}

TEST_F(DipTest, RecordNumberCountsEveryRecordRead) {
  // E with W fails the axis check, which puts the record number on the screen; the 3 passed in
  // must appear there unchanged.
  DipRecord rec = alpha(20, 'E', 30, 'W');
  ASSERT_EQ(check_record(kAlpha, 3, rec), RecordOutcome::rejected);
  EXPECT_EQ(take_captured(6),
            error_frame(record_line(3) + " 1st dip direction = E\n" + " 2nd dip direction = W\n" +
                        " => Same directions modulo 180 deg\n"));
}

}  // namespace
}  // namespace kvx::test
