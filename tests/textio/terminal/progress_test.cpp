// The text of the progress line, and how far a file unit has been read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "textio/terminal/progress_line.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

// The text takes the longest form that is shorter than the width. The full form for 1,234,567
// records has 62 characters, so width 63 shows it, while width 62 falls back to the form without
// "of the input file", which has 44 and in turn needs width 45.
TEST(ProgressText, GroupsDigitsAndFitsTheTerminal) {
  const struct {
    std::int64_t records;
    // A value of -1 drops the percentage from the text; as the width shrinks, "records/s" then
    // becomes "/s" before the rate goes altogether.
    int percent;
    std::int64_t per_second;
    int width;
    const char* expected;
  } cases[] = {
      {1234567, 45, 2612345, 80, " 1,234,567 records, 45% of the input file, 2,612,345 records/s"},
      {999, 0, 1000, 80, " 999 records, 0% of the input file, 1,000 records/s"},
      {1000000, 100, 0, 80, " 1,000,000 records, 100% of the input file, 0 records/s"},
      {50000, -1, 25000, 80, " 50,000 records, 25,000 records/s"},  // size unknown
      // Narrower, shorter forms, each of whole words; the text stays below
      // the width, so the line never reaches the last column.
      {1234567, 45, 2612345, 63, " 1,234,567 records, 45% of the input file, 2,612,345 records/s"},
      {1234567, 45, 2612345, 62, " 1,234,567 records, 45%, 2,612,345 records/s"},
      {1234567, 45, 2612345, 45, " 1,234,567 records, 45%, 2,612,345 records/s"},
      {1234567, 45, 2612345, 44, " 1,234,567 records, 45%, 2,612,345/s"},
      {1234567, 45, 2612345, 40, " 1,234,567 records, 45%, 2,612,345/s"},
      {1234567, 45, 2612345, 36, " 1,234,567 records, 45%"},
      {1234567, 45, 2612345, 23, " 1,234,567 records"},
      {1234567, 45, 2612345, 18, " 1,234,567"},
      {1234567, 45, 2612345, 11, " 1,234,567"},
      {1234567, 45, 2612345, 10, ""},
      {50000, -1, 25000, 34, " 50,000 records, 25,000 records/s"},
      {50000, -1, 25000, 33, " 50,000 records, 25,000/s"},
      {50000, -1, 25000, 25, " 50,000 records"},
      {1, 1, 1, 1, ""},
      {1, 1, 1, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_text(c.records, c.percent, c.per_second, c.width), c.expected)
        << "width " << c.width;
  }
}

TEST(UnitReadPercent, CountsWhatWasTakenNotWhatWasReadAhead) {
  const kvx_test::ScratchDir dir("kvx-progress");
  const fs::path file = dir / "in.txt";
  kvx_test::write_file(file, "0123456789\n0123456789\n0123456789\n0123456789\n");  // 44 bytes
  reset_unit_table();
  ASSERT_TRUE(open_unit(25, file.string(), "old").ok());
  // Starting from -1 makes sure that the 0 expected below was set by the call.
  int percent = -1;
  ASSERT_TRUE(unit_read_percent(25, percent));
  EXPECT_EQ(percent, 0);
  std::string line;
  // Each line takes 11 bytes with its line feed, so one line taken is 11 of 44 bytes, or 25%,
  // although the buffer already holds the other three lines.
  ASSERT_TRUE(read_line(25, line).ok());  // the whole file is read ahead
  ASSERT_TRUE(unit_read_percent(25, percent));
  EXPECT_EQ(percent, 25) << "only what was taken counts";
  while (read_line(25, line).ok()) {
  }
  ASSERT_TRUE(unit_read_percent(25, percent));
  EXPECT_EQ(percent, 100);
  EXPECT_FALSE(unit_read_percent(5, percent)) << "the keyboard has no size";
  EXPECT_FALSE(unit_read_percent(40, percent)) << "not connected";
  // The unit table outlives this test, and a plain TEST has no TearDown, so unit 25 is dropped
  // here before another test uses the table.
  reset_unit_table();
}

}  // namespace
}  // namespace kvx
