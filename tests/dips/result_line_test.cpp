// The result line of a record is written field by field (write_result_line)
// and must be, byte for byte, the line of the layouts of its columns
// (write_result_line_by_layout), for every record: values of every range
// (negative, negative zero, beyond the table of tenths, beyond the field,
// infinity, not-a-number), any letter (an apostrophe, a blank, a tab, a NUL
// byte), comments blank, short and of the comment's whole length, both
// formats and both outcomes; and a failed write must take the statement's
// branch the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "dip_test_support.h"
#include "dips/data_records.h"

namespace kvx::test {
namespace {

constexpr int kLineUnit = 31;

float any_value(std::mt19937& random) {
  static const float specials[] = {0.0f,
                                   -0.0f,
                                   -0.04f,
                                   -0.05f,
                                   0.04f,
                                   0.05f,
                                   9.95f,
                                   999.94f,
                                   999.95f,
                                   9999.94f,
                                   9999.95f,
                                   -999.95f,
                                   99999.9f,
                                   1e8f,
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN(),
                                   -std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::denorm_min()};
  switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
      return specials[std::uniform_int_distribution<std::size_t>(0,
                                                                 std::size(specials) - 1)(random)];
    case 1:
      return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
    case 2:
      return std::uniform_real_distribution<float>(-400.0f, 0.0f)(random);
    default:
      // Dips and azimuths, now and then at a tenth exactly.
      return std::uniform_int_distribution<int>(0, 1)(random) == 0
                 ? std::uniform_real_distribution<float>(0.0f, 400.0f)(random)
                 : static_cast<float>(std::uniform_int_distribution<int>(0, 3600)(random)) / 10.0f;
  }
}

std::string line_of(bool by_layout, DataFormat format, RecordOutcome outcome,
                    const DipRecord& rec) {
  connect_unit_to_capture(kLineUnit);
  if (by_layout) {
    write_result_line_by_layout(kLineUnit, format, outcome, rec);
  } else {
    write_result_line(kLineUnit, format, outcome, rec);
  }
  std::string line = take_captured(kLineUnit);
  close_unit(kLineUnit);
  return line;
}

TEST_F(DipTest, ResultLinesAreThoseOfTheLayouts) {
  const std::string comments[] = {"",
                                  "vertical plane",
                                  "output strike = input strike + 180",
                                  "x",
                                  "  a  ",
                                  "\t",
                                  std::string(55, 'c'),
                                  std::string(70, 'z')};
  const char letters[] = {'E', 'N', 'W', 'S', 'A', '\'', ' ', '\t', '\0', 'e', '"'};
  std::mt19937 random(20270104);
  std::uniform_int_distribution<std::size_t> comment_pick(0, std::size(comments) - 1);
  std::uniform_int_distribution<std::size_t> letter_pick(0, std::size(letters) - 1);
  int reported = 0;
  for (int n = 0; n < 40000; ++n) {
    DipRecord rec;
    rec.dipa1 = any_value(random);
    rec.dipa2 = any_value(random);
    rec.ddir[0] = any_value(random);
    rec.ddir[1] = any_value(random);
    rec.strike = any_value(random);
    rec.dip = any_value(random);
    // The common letters most of the time, the others now and then.
    for (char& letter : rec.dipda) {
      const std::size_t k = letter_pick(random);
      letter = n % 4 == 0 ? letters[k] : letters[k % 5];
    }
    rec.comment = n % 3 == 0 ? std::string_view(comments[comment_pick(random)]) : "";
    const DataFormat format = n % 2 == 0 ? kAlpha : kNum;
    const RecordOutcome outcome = n % 5 == 0 ? RecordOutcome::rejected : RecordOutcome::converted;
    const std::string fields = line_of(false, format, outcome, rec);
    const std::string layouts = line_of(true, format, outcome, rec);
    if (fields != layouts && reported++ < 10) {
      ADD_FAILURE() << (format == kAlpha ? "alphanumerical" : "numerical")
                    << (outcome == RecordOutcome::converted ? ", converted" : ", rejected")
                    << "\n  fields:  [" << fields << "]\n  layouts: [" << layouts << "]";
    }
  }
  EXPECT_EQ(reported, 0);
}

TEST_F(DipTest, AResultLineWrittenFieldByFieldAsTheUserSeesIt) {
  DipRecord rec = numeric(19.2f, 59.9f, 36.9f, 109.5f);
  rec.strike = 33.1f;
  rec.dip = 37.7f;
  EXPECT_EQ(line_of(false, kNum, RecordOutcome::converted, rec),
            "  19.2\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t \n");
  rec.comment = "error: same dip direction [modulo 180]";
  EXPECT_EQ(
      line_of(false, kNum, RecordOutcome::rejected, rec),
      "  19.2\t  59.9\t  36.9\t 109.5\t      \t      \terror: same dip direction [modulo 180]\n");
  DipRecord letters = alpha(-0.0f, 'E', 1e5f, 'N');
  letters.strike = 294.95f;
  letters.dip = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(line_of(false, kAlpha, RecordOutcome::converted, letters),
            "  -0.0\t'E'\t******\t'N'\t 295.0\t   NaN\t \n");
}

TEST_F(DipTest, AFailedResultLineTakesTheBranchesAsTheLayoutsDo) {
  // A unit that is not connected: the write fails, and the error branch
  // gives the failure back.
  const DipRecord rec = numeric(16, 90, 50, 0);
  const IoStatus fields =
      write_result_line(kLineUnit, kNum, RecordOutcome::converted, rec, err_branch);
  const IoStatus layouts =
      write_result_line_by_layout(kLineUnit, kNum, RecordOutcome::converted, rec, err_branch);
  EXPECT_FALSE(fields.ok());
  EXPECT_EQ(fields, layouts);
  // Without a branch (the dialogue's writes) the failure ends the program
  // with its report.
  for (const bool by_layout : {false, true}) {
    EXPECT_EXIT(
        {
          if (by_layout) {
            write_result_line_by_layout(kLineUnit, kNum, RecordOutcome::converted, rec);
          } else {
            write_result_line(kLineUnit, kNum, RecordOutcome::converted, rec);
          }
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "\\? WRITE\\(UNIT=31,")
        << (by_layout ? "layouts" : "fields");
  }
}

}  // namespace
}  // namespace kvx::test
