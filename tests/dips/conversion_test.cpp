// Whole records through the checks and the conversion: results, comments
// and everything the user sees on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dip_test_support.h"

namespace kvx::test {
namespace {

constexpr auto kConverted = RecordOutcome::converted;
constexpr auto kRejected = RecordOutcome::rejected;

// strike and dip are compared for converted records alone, so rejected ones leave them empty.
// screen holds complete frames in the order they appear.
struct Case {
  const char* name;
  DataFormat format;
  DipRecord rec;
  RecordOutcome outcome;
  const char* strike;  // as printed with f6.1 (converted records)
  const char* dip;
  const char* comment;  // trimmed; "" for a blank comment
  std::string screen;   // everything written on the screen
};

// The table keeps c_str() pointers into this string and the next one, so both must outlive it; at
// namespace scope they do.
const std::string kReset = "output strike = input strike + 180";
const std::string kLate = "error: same dip direction [modulo 180], late detection";

// before and after are strikes in 7 columns, half a turn apart: 200 becomes 20, and 90 becomes
// 270.
std::string reset_warning(const char* before, const char* after) {
  return warning_frame(record_line(1) + " input  strike with dip to the LEFT\n" +
                       " output strike with dip to the RIGHT\n" + " strike = " + before + "\n" +
                       " ==> strike reset to : " + after + "\n");
}

std::string late_error(const char* ddir1, const char* ddir2) {
  return error_frame(record_line(1) + " The two data have same strike\n" +
                     " 1st dip dir = " + ddir1 + "\n" + " 2nd dip dir = " + ddir2 + "\n");
}

// This is a warning, so the record still counts as converted. The second dip is printed as stored,
// which with letter 'A' is the strike, 200.0 in one of the cases.
std::string horizontal_warning(const char* dipa1, const char* dipa2) {
  return warning_frame(record_line(1) + " horizontal plane\n" + " 1st dip = " + dipa1 + "\n" +
                       " 2nd dip = " + dipa2 + "\n");
}

std::string two_values_error(const char* text, const char* dipa1, const char* dipa2) {
  return error_frame(record_line(1) + " " + text + "\n" + " 1st dip = " + dipa1 + "\n" +
                     " 2nd dip = " + dipa2 + "\n");
}

// The strike is reported with the dip to its right, so the dip direction is strike + 90. For dips
// 16 to E and 50 to N the slopes are tan 16 = 0.287 and tan 50 = 1.192. Together they point to
// azimuth 13.5 with slope 1.226, which gives dip 50.8 and strike 13.5 - 90 + 360 = 283.5.
std::vector<Case> cases() {
  // Dip 16 towards 180 with strike 200 shows the turn. That strike would dip towards 290, which is
  // 110 degrees away from 180, so it becomes 20. The direction is then 110, 70 degrees away, and
  // tan 16 / cos 70 = 0.838 gives dip 40.0. When a turned plane is vertical, "vertical plane"
  // replaces the reset comment, though the warning still appears on the screen.
  return {
      {"two dips, letters", kAlpha, alpha(16, 'E', 50, 'N'), kConverted, " 283.5", "  50.8", "",
       ""},
      {"two dips, azimuths", kNum, numeric(16, 90, 50, 0), kConverted, " 283.5", "  50.8", "", ""},
      {"30 E 60 S", kAlpha, alpha(30, 'E', 60, 'S'), kConverted, "  71.6", "  61.3", "", ""},
      {"30 90 60 180", kNum, numeric(30, 90, 60, 180), kConverted, "  71.6", "  61.3", "", ""},
      {"45 90 45 0", kNum, numeric(45, 90, 45, 0), kConverted, " 315.0", "  54.7", "", ""},
      {"20 45 20 315", kNum, numeric(20, 45, 20, 315), kConverted, " 270.0", "  27.2", "", ""},
      {"10 0 10 90", kNum, numeric(10, 0, 10, 90), kConverted, " 315.0", "  14.0", "", ""},
      {"strike with dip to the right", kAlpha, alpha(16, 'W', 200, 'A'), kConverted, " 200.0",
       "  17.0", "", ""},
      {"strike turned round", kNum, numeric(16, 180, 0, 200), kConverted, "  20.0", "  40.0",
       kReset.c_str(), reset_warning("  200.0", "   20.0")},
      {"strike 90 turned round", kNum, numeric(30, 0, 0, 90), kConverted, " 270.0", "  30.0",
       kReset.c_str(), reset_warning("   90.0", "  270.0")},
      {"strike 270 kept", kNum, numeric(30, 0, 0, 270), kConverted, " 270.0", "  30.0", "", ""},
      {"strike along the direction", kAlpha, alpha(16, 'E', 90, 'A'), kRejected, "", "",
       kLate.c_str(), late_error("   90.0", "   90.0")},
      {"vertical plane", kAlpha, alpha(90, 'E', 0, 'A'), kConverted, "   0.0", "  90.0",
       "vertical plane", ""},
      {"vertical plane after a turn", kAlpha, alpha(90, 'E', 180, 'A'), kConverted, "   0.0",
       "  90.0", "vertical plane", reset_warning("  180.0", "    0.0")},
      {"horizontal, dip and strike", kNum, numeric(0, 90, 0, 0), kConverted, "   0.0", "   0.0",
       "horizontal plane", horizontal_warning("    0.0", "    0.0")},
      {"horizontal, two dips", kAlpha, alpha(0, 'E', 0, 'N'), kConverted, "   0.0", "   0.0",
       "horizontal plane", horizontal_warning("    0.0", "    0.0")},
      {"horizontal within tolerance", kNum, numeric(0.00005f, 90, 0, 0), kConverted, "   0.0",
       "   0.0", "horizontal plane", horizontal_warning("    0.0", "    0.0")},
      {"horizontal, strike shown in 2nd dip", kAlpha, alpha(0, 'E', 200, 'A'), kConverted, "   0.0",
       "   0.0", "horizontal plane", horizontal_warning("    0.0", "  200.0")},
      {"zero first dip", kNum, numeric(0, 90, 30, 0), kRejected, "", "",
       "error: 1st dip = 0 => should be in 2nd position",
       error_frame(record_line(1) + " 1st data should be in 2nd position\n" +
                   " 1st dip =     0.0\n")},
      {"two vertical dips", kAlpha, alpha(90, 'E', 90, 'N'), kRejected, "", "",
       "error: vertical plane without strike",
       two_values_error("vertical plane without strike", "   90.0", "   90.0")},
      {"first dip vertical", kAlpha, alpha(90, 'E', 40, 'N'), kRejected, "", "",
       "error: inconsistent dips for vertical plane",
       two_values_error("inconsistent dips for vertical plane", "   90.0", "   40.0")},
      {"second dip vertical", kAlpha, alpha(40, 'E', 90, 'N'), kRejected, "", "",
       "error: inconsistent dips for vertical plane",
       two_values_error("inconsistent dips for vertical plane", "   40.0", "   90.0")},
      // Huge azimuths: in binary32 the turned strike still has the dip to
      // its left. One turn, then the record is rejected.
      {"huge azimuth, strike 270", kNum, numeric(30, 165207696, 0, 270), kRejected, "", "",
       kLate.c_str(), reset_warning("  270.0", "   90.0") + late_error("*******", "   90.0")},
      {"huge azimuth, strike 180", kNum, numeric(30, 521290624, 0, 180), kRejected, "", "",
       kLate.c_str(), reset_warning("  180.0", "    0.0") + late_error("*******", "    0.0")},
  };
}

TEST_F(DipTest, RecordsGiveTheirResultsCommentsAndScreens) {
  // cases() returns by value, and the range-for keeps that vector alive for the whole loop.
  for (Case& c : cases()) {
    SCOPED_TRACE(c.name);
    answer_returns();
    DipRecord rec = c.rec;
    EXPECT_EQ(process_record(c.format, 1, rec), c.outcome);
    if (c.outcome == kConverted) {
      EXPECT_EQ(f61(rec.strike), c.strike);
      EXPECT_EQ(f61(rec.dip), c.dip);
    }
    EXPECT_EQ(rec.comment.view(), fit(c.comment, 55));
    // The whole screen is compared, so a stray line fails even a record that converts silently.
    EXPECT_EQ(take_captured(6), c.screen);
  }
}

// The second dip 0 marks ddir[1] as the strike, so the turned value overwrites the 200 given there
// and is stored in strike as well.
TEST_F(DipTest, NumericalStrikeTurnedRoundIsKeptInTheRecord) {
  DipRecord rec = numeric(16, 180, 0, 200);
  ASSERT_EQ(process_record(kNum, 1, rec), kConverted);
  EXPECT_EQ(rec.ddir[1], 20.0f);
  EXPECT_EQ(rec.strike, 20.0f);
  EXPECT_EQ(rec.dipa2, 0.0f);
}

// With letter 'A' the strike is entered as the second dip. Its azimuth goes to ddir[1] and is
// turned there, while dipa2 keeps 180 as given.
TEST_F(DipTest, LettersBecomeAzimuthsAndTheGivenStrikeStaysInSecondDip) {
  DipRecord rec = alpha(90, 'E', 180, 'A');
  ASSERT_EQ(process_record(kAlpha, 1, rec), kConverted);
  EXPECT_EQ(rec.ddir[0], 90.0f);
  EXPECT_EQ(rec.ddir[1], 0.0f);  // turned round from 180
  EXPECT_EQ(rec.dipa2, 180.0f);

  const std::pair<char, float> letters[] = {
      {'N', 0.0f}, {'E', 90.0f}, {'S', 180.0f}, {'W', 270.0f}};
  for (auto [first, azimuth] : letters) {
    // The second letter comes from the other axis, since two letters on one axis would be rejected
    // before an azimuth could be compared.
    const char second = (first == 'N' || first == 'S') ? 'E' : 'N';
    DipRecord two = alpha(20, first, 30, second);
    ASSERT_EQ(process_record(kAlpha, 1, two), kConverted);
    EXPECT_EQ(two.ddir[0], azimuth) << first;
  }
}

TEST_F(DipTest, StrikesAreReducedIntoAFullTurn) {
  // The strike given as -160 or 560 means 200; the dip direction 290 is
  // within 90 degrees of W (270).
  for (float given : {-160.0f, 560.0f}) {
    SCOPED_TRACE(given);
    DipRecord rec = alpha(16, 'W', given, 'A');
    ASSERT_EQ(process_record(kAlpha, 1, rec), kConverted);
    EXPECT_EQ(f61(rec.strike), " 200.0");
    // The directions 290 and 270 are 20 degrees apart, so tan 16 / cos 20 = 0.305 gives a dip of
    // 17.0 for both inputs.
    EXPECT_EQ(f61(rec.dip), "  17.0");
    // The reduction by 360 affects the strike, not the field that holds the input.
    EXPECT_EQ(rec.dipa2, given);
  }
}

// Five columns hold numbers up to 99999. From 100000 on, the number makes the line longer instead
// of turning into stars, up to the largest 32-bit value.
TEST_F(DipTest, RecordNumberIsRightAlignedInFiveColumnsOrWrittenWhole) {
  const std::pair<std::int32_t, const char*> numbers[] = {
      {7, "    7"},       {12345, "12345"},     {99999, "99999"},
      {100000, "100000"}, {1234567, "1234567"}, {2147483647, "2147483647"},
  };
  for (const auto& [nread, shown] : numbers) {
    SCOPED_TRACE(nread);
    answer_returns();
    // A first dip of 0 with a second dip of 30 passes the checks and is rejected in the
    // conversion, whose error frame shows the record number.
    DipRecord rec = numeric(0, 90, 30, 0);
    ASSERT_EQ(process_record(kNum, nread, rec), kRejected);
    // The newline after the number is part of the search, so a longer number with the same leading
    // digits does not match, and the fixed text before it pins the leading blanks.
    EXPECT_NE(take_captured(6).find(std::string("\n while reading data nb ") + shown + "\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kvx::test
