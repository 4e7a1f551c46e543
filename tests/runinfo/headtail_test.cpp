// The program head and tail, with the store filled by the test and the
// tail's clock readings given by the test.
#include "runinfo/headtail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue_fixture.h"
#include "pictures/pictures.h"
#include "runinfo/runinfo.h"
#include "textio/base/fixed_text.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

using testing::repeat;
using testing::split_lines;

// A frame line is 51 characters wide: a blank, then 50 columns with '@' at both ends. The 48
// columns between them come back as the inner width in the tests below.
const std::string kFull = " " + repeat('@', 50);
const std::string kEmpty = " @" + repeat(' ', 48) + "@";
const std::string kDashed = " @" + repeat('-', 48) + "@";

// Lends the tests a filled store and helpers for the expected lines. The tests count on screen()
// handing over only what was shown since the previous call, so a picture read beforehand does not
// turn up again in the tail's output.
class HeadTailTest : public testing::DialogueTest {
 protected:
  // The store is shared by the tests, so it is reset before it is filled. Tests that leave irunc,
  // iclock0 or cpu0 alone depend on this reset: it gives them the 30-line head and a run that
  // starts at zero.
  void SetUp() override {
    DialogueTest::SetUp();
    runinfo3com = RunInfo3Com{};
    runinfo3com.ilevel = 1;
    set(runinfo3com.routname[0], "korvandelix");
    set(runinfo3com.routvers[0], "5.1");
    set(runinfo3com.routdate[0], "2025-04-11");
    set(runinfo3com.osvers, "Linux6.1.0");
    set(runinfo3com.hardw, "EPYC-2.1GHz");
    set(runinfo3com.chost, "a-field-station-with-a-long-hostname.example");  // cut at 35
    set(runinfo3com.cuser, "geologist_of_the_year");                         // cut at 10
    set(runinfo3com.cdate0, "2025-04-11");
    set(runinfo3com.ctime0, "14:07:09");
  }

  // Taking the array by reference lets N be deduced, so assign_fixed gets the whole width of the
  // field. A plain char pointer would not compile here.
  template <std::size_t N>
  static void set(char (&field)[N], std::string_view value) {
    assign_fixed(std::span<char>(field, N), value);
  }

  // Readings at the end of a run that began at the clock count iclock0.
  static TailReadings readings(std::string_view time, std::int32_t count, std::int32_t rate,
                               float cpu, std::int32_t max = 2147483647) {
    // The count and the processor time are absolute readings, from which the tail takes iclock0
    // and cpu0. The default max is the largest 32-bit count; at 1000000 counts a second the clock
    // wraps after 2147.48 s, or 35.791 minutes.
    TailReadings now;
    now.cdate = "2025-04-11";
    now.ctime = time;
    now.icount = count;
    now.irate = rate;
    now.imax = max;
    now.cpu = cpu;
    return now;
  }

  // Fits only a label of 14 characters and a value with unit of 17: 3 + 14 + 1 + 17 + 15 + 1 = 51.
  // This is why "hours" is passed with two trailing blanks.
  static std::string time_line(std::string_view label, std::string_view value_and_unit) {
    return " @ " + std::string(label) + " " + std::string(value_and_unit) + repeat(' ', 15) + "@";
  }
};

// --- head ------------------------------------------------------------------

std::vector<std::string> expected_head(bool with_user_and_host) {
  // Gives 13 lines with user and host, 11 without. The 17 lines that follow in the head are left
  // to the tests.
  std::vector<std::string> lines{
      kFull,
      kEmpty,
      " @" + repeat(' ', 10) + "MAIN PROGRAM: korvandelix" + repeat(' ', 9) + repeat(' ', 4) + "@",
      " @" + repeat(' ', 15) + "Version: 5.1 " + repeat(' ', 20) + "@",
      " @" + repeat(' ', 18) + "Date: 2025-04-11" + repeat(' ', 14) + "@",
      kEmpty,
      kDashed,
      kEmpty,
      " @       Starting on 2025-04-11 at 14:07:09       @",
  };
  if (with_user_and_host) {
    lines.push_back(" @      User: geologist_" + repeat(' ', 26) + "@");
    lines.push_back(" @      Host: " + fit("a-field-station-with-a-long-hostname.example", 35) +
                    " @");
  }
  lines.push_back(" @    System: Linux6.1.0   " + repeat(' ', 23) + "@");
  lines.push_back(" @       CPU: EPYC-2.1GHz" + repeat(' ', 19) + repeat(' ', 6) + "@");
  return lines;
}

TEST_F(HeadTailTest, HeadLinesWithAndWithoutUserAndHost) {
  // User and host are shown for irunc 0 and 1 and left out for 2 and 3, which makes the head two
  // lines shorter.
  for (std::int32_t irunc : {0, 1, 2, 3}) {
    SCOPED_TRACE(irunc);
    runinfo3com.irunc = irunc;
    // Each pass needs a line of its own, because the head waits for Return and ends the run when
    // the input is used up.
    answers("\n");
    progheadzel2();
    const std::vector<std::string> out = screen();
    const bool with_user_and_host = irunc <= 1;
    ASSERT_EQ(out.size(), with_user_and_host ? 30u : 28u);
    for (const std::string& line : out) EXPECT_EQ(line.size(), 51u) << line;

    const std::vector<std::string> top = expected_head(with_user_and_host);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + std::ssize(top)), top);

    // The credit part, counted from the end.
    const std::size_t n = out.size();
    // Counting from the end makes the indices hold for both lengths. This line comes right after
    // the top part: 30 - 17 = 13 and 28 - 17 = 11. The lines at n - 13 and n - 10 to n - 7 are
    // skipped here; CreditLinesAreFramedAndCentred looks at their layout.
    EXPECT_EQ(out[n - 17], kEmpty);
    EXPECT_EQ(out[n - 16], kDashed);
    EXPECT_EQ(out[n - 15], kEmpty);
    EXPECT_EQ(out[n - 14], " @                   Written by:                  @");
    EXPECT_EQ(out[n - 12], kEmpty);
    EXPECT_EQ(out[n - 11], " @                   Hosted by:                   @");
    EXPECT_EQ(out[n - 6], kEmpty);
    EXPECT_EQ(out[n - 5], " @      Report of any problem is appreciated      @");
    EXPECT_EQ(out[n - 4], kEmpty);
    EXPECT_EQ(out[n - 3], kDashed);
    EXPECT_EQ(out[n - 2], " @             HIT RETURN TO CONTINUE             @");
    EXPECT_EQ(out[n - 1], kFull);
  }
}

TEST_F(HeadTailTest, CreditLinesAreFramedAndCentred) {
  answers("\n");
  progheadzel2();
  const std::vector<std::string> out = screen();
  ASSERT_EQ(out.size(), 30u);
  for (std::size_t i : {17u, 20u, 21u, 22u, 23u}) {  // lines 18 and 21 to 24
    const std::string& line = out[i];
    SCOPED_TRACE(line);
    ASSERT_EQ(line.size(), 51u);
    EXPECT_EQ(line.substr(0, 2), " @");
    EXPECT_EQ(line.back(), '@');
    const std::string inner = line.substr(2, 48);
    const std::size_t first = inner.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    // The blanks on the right, as first is those on the left. An odd number of blanks cannot be
    // halved, so a difference of one is allowed: 17 characters in 48 columns leave 31 blanks, 15
    // and 16.
    const std::size_t right = 47 - inner.find_last_not_of(' ');
    // Both counts are unsigned, so the smaller is taken from the larger; a negative difference
    // would wrap to a huge number.
    EXPECT_LE(first > right ? first - right : right - first, 1u);
    EXPECT_EQ(inner.find('@'), std::string::npos);
  }
}

TEST_F(HeadTailTest, HeadReadsOneLineAndLeavesTheRest) {
  answers("anything typed\nnext answer\n");
  progheadzel2();
  std::string line;
  ASSERT_TRUE(read_line(keyboard_unit, line).ok());
  EXPECT_EQ(line, "next answer");
}

TEST_F(HeadTailTest, HeadEndsTheRunAtTheEndOfTheInput) {
  // The statement runs in a child process, so the exit with status 255 does not end the test
  // program.
  EXPECT_EXIT(
      {
        answers("");
        progheadzel2();
      },
      ::testing::ExitedWithCode(255), "");
}

// --- tail ------------------------------------------------------------------

TEST_F(HeadTailTest, TailLinesOfATwentyTwoHundredSecondRun) {
  // The clock has wrapped once: 2200 s read as 52.516353 s.
  runinfo3com.iclock0 = 0;
  runinfo3com.cpu0 = 0.25f;
  // The end time below ends in 1, which selects this picture. It is drawn and read first, so that
  // the expected lines need no copy of it.
  sator();
  const std::vector<std::string> picture = screen();

  // 2200000000 counts less one period of 2147483647 leave 52516353. That is above the start count,
  // so the tail cannot notice the wrap and shows 52.516 seconds; the modulo line tells the reader
  // the period. Processor time is 2.75 - 0.25 = 2.5 s.
  progtail2(readings("14:43:51", 52516353, 1000000, 2.75f));
  std::vector<std::string> expected{
      kFull,
      " @ MAIN PROGRAM korvandelix          Version: 5.1 @",
      " @ STARTED    ON 2025-04-11 AT 14:07:09" + repeat(' ', 11) + "@",
      " @ TERMINATED ON 2025-04-11 AT 14:43:51" + repeat(' ', 11) + "@",
      time_line("ELAPSED TIME =", "   52.516 seconds"),
      time_line("        modulo", "   35.791 minutes"),
      time_line("CPU TIME     =", "    2.500 seconds"),
      kDashed,
  };
  expected.insert(expected.end(), picture.begin(), picture.end());
  expected.push_back(kFull);
  const std::vector<std::string> out = screen();
  EXPECT_EQ(out, expected);
  for (const std::string& line : std::vector<std::string>(out.begin(), out.begin() + 8)) {
    EXPECT_EQ(line.size(), 51u) << line;
  }
}

TEST_F(HeadTailTest, ElapsedAndProcessorTimeUnits) {
  struct Case {
    std::int32_t milliseconds;  // elapsed time on a millisecond clock, also the processor time
    const char* shown;
  };
  // The upper limits belong to the smaller unit: 120 s still shows as seconds and 120 minutes as
  // minutes. Beyond them the unit changes: 150 s gives 2.5 minutes, and 7260 s are 121 minutes, or
  // 2.017 hours.
  const Case cases[] = {
      {500, "    0.500 seconds"},     {120000, "  120.000 seconds"},
      {150000, "    2.500 minutes"},  {7200000, "  120.000 minutes"},  // two hours
      {7260000, "    2.017 hours  "},                                  // two hours and a minute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    progtail2(
        readings("10:00:00", c.milliseconds, 1000, static_cast<float>(c.milliseconds) / 1000.0f));
    const std::vector<std::string> out = screen();
    ASSERT_GT(out.size(), 7u);
    EXPECT_EQ(out[4], time_line("ELAPSED TIME =", c.shown));
    EXPECT_EQ(out[6], time_line("CPU TIME     =", c.shown));
    // The period of this clock is far above 120 minutes and still in minutes.
    EXPECT_TRUE(out[5].starts_with(" @         modulo ")) << out[5];
    EXPECT_TRUE(out[5].ends_with(" minutes" + repeat(' ', 15) + "@")) << out[5];
  }
}

TEST_F(HeadTailTest, ClockWrapsAndMissingRate) {
  struct Case {
    std::int32_t iclock0;
    std::int32_t count;
    std::int32_t rate;
    // Two lines when the elapsed time can be computed, one message when the rate is 0.
    std::vector<std::string> clock_lines;
  };
  // In the second case the elapsed count is 2147483647 - 2000000000 + 100 = 147483747, which is
  // 147.48 s or 2.458 minutes.
  const Case cases[] = {
      // An end count equal to the start: one full wrap.
      {500,
       500,
       1000000,
       {time_line("ELAPSED TIME =", "   35.791 minutes"),
        time_line("        modulo", "   35.791 minutes")}},
      // An end count below the start: wrapped once, no 32-bit overflow.
      {2000000000,
       100,
       1000000,
       {time_line("ELAPSED TIME =", "    2.458 minutes"),
        time_line("        modulo", "   35.791 minutes")}},
      {0, 1234567, 0, {" @ Could not compute elapsed system clock time    @"}},
  };
  for (const Case& c : cases) {
    runinfo3com.iclock0 = c.iclock0;
    runinfo3com.cpu0 = 1.5f;
    progtail2(readings("10:00:00", c.count, c.rate, 3.75f));
    const std::vector<std::string> out = screen();
    ASSERT_GT(out.size(), 5 + c.clock_lines.size());
    EXPECT_EQ(
        std::vector<std::string>(out.begin() + 4, out.begin() + 4 + std::ssize(c.clock_lines)),
        c.clock_lines);
    // The processor time does not depend on the clock rate. Its line moves up by one when the
    // single message replaces the two clock lines, hence the index.
    EXPECT_EQ(out[4 + c.clock_lines.size()], time_line("CPU TIME     =", "    2.250 seconds"));
    EXPECT_EQ(out[5 + c.clock_lines.size()], kDashed);
  }
}

TEST_F(HeadTailTest, ClosingPictureFollowsTheLastDigitOfTheEndTime) {
  // The index is the last digit of the end time; tetrakis serves both 4 and 9.
  void (*const pictures[10])() = {happyface,    sator,        carmag33, endfun1, tetrakis,
                                  tetratemple1, tetratemple2, graben,   horst,   tetrakis};
  for (int digit = 0; digit <= 9; ++digit) {
    SCOPED_TRACE(digit);
    pictures[digit]();
    const std::vector<std::string> picture = screen();
    // A valid rate keeps both clock lines, so exactly eight lines precede the picture and one
    // closes the frame.
    progtail2(readings("23:59:5" + std::to_string(digit), 1000000, 1000000, 0.0f));
    const std::vector<std::string> out = screen();
    ASSERT_EQ(out.size(), 8 + picture.size() + 1);
    EXPECT_EQ(std::vector<std::string>(out.begin() + 8, out.end() - 1), picture);
    EXPECT_EQ(out.back(), kFull);
  }
}

}  // namespace
}  // namespace kvx
