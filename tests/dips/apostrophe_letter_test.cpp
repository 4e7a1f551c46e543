// A rejected record whose letter is an apostrophe, in either place: the
// letter is written doubled between its quotes, so the result line reads
// back as the same record.
#include <gtest/gtest.h>

#include <string>

#include "dip_test_support.h"
#include "dips/data_records.h"

namespace kvx::test {
namespace {

constexpr int kResultUnit = 26;
constexpr int kReadBackUnit = 25;

TEST_F(DipTest, ApostropheLetterInEitherPlaceIsWrittenDoubled) {
  const struct {
    DipRecord rec;
    const char* line;
  } cases[] = {
      {alpha(16.0f, '\'', 50.0f, 'N'),
       "  16.0\t''''\t  50.0\t'N'\t      \t      \terror: 1st direction should be E,W,N,S\n"},
      {alpha(16.0f, 'E', 50.0f, '\''),
       "  16.0\t'E'\t  50.0\t''''\t      \t      \terror: 2nd direction should be E,W,N,S,A\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DipRecord rec = c.rec;
    const RecordOutcome outcome = process_record(kAlpha, 1, rec);
    take_captured(6);  // the error frame
    connect_unit_to_capture(kResultUnit);
    write_result_line(kResultUnit, kAlpha, outcome, rec);
    const std::string line = take_captured(kResultUnit);
    close_unit(kResultUnit);
    EXPECT_EQ(line, c.line);

    connect_unit_to_text(kReadBackUnit, line);
    DipRecord back;
    EXPECT_TRUE(read_record(kReadBackUnit, kAlpha, back).ok());
    close_unit(kReadBackUnit);
    EXPECT_EQ(back.dipda[0], c.rec.dipda[0]);
    EXPECT_EQ(back.dipda[1], c.rec.dipda[1]);
    EXPECT_EQ(back.dipa1, c.rec.dipa1);
    EXPECT_EQ(back.dipa2, c.rec.dipa2);
    answer_returns();
  }
}

}  // namespace
}  // namespace kvx::test
