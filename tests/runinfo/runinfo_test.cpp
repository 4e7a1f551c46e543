// The run information store: registering the main program, the run info
// code and the two information texts.
#include "runinfo/runinfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue_fixture.h"
#include "runinfo/probes.h"
#include "textio/base/fixed_text.h"

namespace kvx {
namespace {

using testing::concat;
using testing::repeat;
using testing::warning_head;
using testing::warning_tail;

// The sub-menu head of swpinfo.
std::vector<std::string> swpinfo_menu_head() {
  // These three lines come first in the menu, so the tests that index into the screen count from
  // them.
  return {" " + repeat('@', 50), " " + fit("@ subroutine swpinfo    ", 33) + "  v1.1 2021-02-27",
          " @" + repeat('=', 49)};
}

class RunInfoTest : public testing::DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    // The store is global and would carry codes and levels from one test to the next. Value
    // initialisation leaves its texts as zero bytes, not blanks, which the registration test
    // relies on.
    runinfo3com = RunInfo3Com{};
  }

  // The main program registered as the program registers it, without the
  // probes: korvandelix 5.1, level 1, and the given run info code.
  static void register_main(std::int32_t irunc) {
    // Only level 1 and the two system texts are written. The command number and the further levels
    // keep what they had, so a test that needs them sets them itself, and one that needs another
    // level count sets ilevel after this call.
    runinfo3com.ilevel = 1;
    set(runinfo3com.routname[0], "korvandelix");
    set(runinfo3com.routvers[0], "5.1");
    set(runinfo3com.routdate[0], "2025-04-11");
    set(runinfo3com.osvers, "MacOSX.15.7");
    set(runinfo3com.hardw, "Core-i5-2.3GHz");
    runinfo3com.irunc = irunc;
  }

  // Taking the array by reference lets the compiler deduce its length, so the value is fitted to
  // the whole field and no length has to be passed.
  template <std::size_t N>
  static void set(char (&field)[N], std::string_view value) {
    assign_fixed(std::span<char>(field, N), value);
  }
};

// --- swpinfo ---------------------------------------------------------------

TEST_F(RunInfoTest, CheckResetsAnOutOfRangeCode) {
  // The warning waits for the user, so a test that expects one supplies an empty line for it.
  answers("\n");
  std::int32_t icode = 7;
  // Action 1 checks the code and stores it without asking. The code 7 lies above the maximum 3, so
  // both the argument and the store end at 0.
  swpinfo(icode, 1);
  EXPECT_EQ(icode, 0);
  EXPECT_EQ(runinfo3com.irunc, 0);
  EXPECT_EQ(screen(),
            concat({warning_head("  swpinfo    "),
                    {" RUN INFO CODE OUT OF RANGE:", "  run info code =     7", "  min =     0",
                     "  max =     3", " ==> RESET run info code =     0"},
                    warning_tail()}));
}

TEST_F(RunInfoTest, CheckKeepsACodeInRange) {
  // Both ends of the range are valid. The store starts at 0, so codes 1 to 3 also show that the
  // check writes an accepted code to it.
  for (std::int32_t code = 0; code <= 3; ++code) {
    std::int32_t icode = code;
    swpinfo(icode, 1);
    EXPECT_EQ(icode, code);
    EXPECT_EQ(runinfo3com.irunc, code);
  }
  EXPECT_TRUE(screen().empty());
}

TEST_F(RunInfoTest, CheckThenAskShowsTheResetCode) {
  // The empty line answers the warning and the 2 answers the menu.
  answers("\n2\n");
  std::int32_t icode = -1;
  // Action 0 checks first and asks afterwards, so the menu already shows the reset value 0 and not
  // the -1 passed in.
  swpinfo(icode, 0);
  EXPECT_EQ(icode, 2);
  EXPECT_EQ(runinfo3com.irunc, 2);
  const std::vector<std::string> expected_start = concat(
      {warning_head("  swpinfo    "),
       {" RUN INFO CODE OUT OF RANGE:", "  run info code =    -1", "  min =     0", "  max =     3",
        " ==> RESET run info code =     0"},
       warning_tail(),
       swpinfo_menu_head(),
       {" -------------------------------------------", "    RUN INFORMATION TO WRITE AND PLOT",
        " -------------------------------------------", " run info code current value =     0",
        " date+user+host+os+hardw+main+subr+cmnd...0",
        " date+user+host+os+hardw+main+subr     ...1",
        " date          +os+hardw+main+subr+cmnd...2",
        " date          +os+hardw+main+subr     ...3", " " + repeat('@', 50)}});
  const std::vector<std::string> out = screen();
  // The range copied below would run past the end of a shorter screen, so the test stops here in
  // that case.
  ASSERT_GT(out.size(), expected_start.size());
  // Just the start is compared; what follows the menu's closing row is left open.
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + std::ssize(expected_start)),
            expected_start);
}

TEST_F(RunInfoTest, AskingActionsStartFromTheirCode) {
  struct Case {
    std::int32_t inter;
    std::int32_t icode;
    std::int32_t irunc;
    const char* keyboard;
    const char* shown;  // the "current value" line of the menu
    std::int32_t result;
  };
  // The actions differ in where the menu's value comes from: 2 takes the stored code and ignores
  // the argument, 4 starts from 0, and 0 takes the argument. In the second case the menu shows the
  // stored 2, the user enters 3, and both the argument and the store become 3. An empty line keeps
  // the value shown.
  const Case cases[] = {
      {2, 3, 1, "\n", " run info code current value =     1", 1},  // the stored code, kept
      {2, 0, 2, "3\n", " run info code current value =     2", 3},
      {4, 3, 3, "\n", " run info code current value =     0", 0},  // reset, then kept
      {4, 2, 1, "1\n", " run info code current value =     0", 1},
      {0, 3, 0, "\n", " run info code current value =     3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inter);
    runinfo3com.irunc = c.irunc;
    answers(c.keyboard);
    std::int32_t icode = c.icode;
    swpinfo(icode, c.inter);
    EXPECT_EQ(icode, c.result);
    EXPECT_EQ(runinfo3com.irunc, c.result);
    const std::vector<std::string> out = screen();
    ASSERT_GT(out.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 3), swpinfo_menu_head());
    // Three head lines and three title lines come before the current value, which puts it at index
    // 6.
    EXPECT_EQ(out[6], c.shown);
  }
}

TEST_F(RunInfoTest, FetchReturnsTheStoredCodeSilently) {
  runinfo3com.irunc = 2;
  // The incoming 9 is out of range but raises no warning: action 3 overwrites the argument without
  // checking it.
  std::int32_t icode = 9;
  swpinfo(icode, 3);
  EXPECT_EQ(icode, 2);
  EXPECT_EQ(runinfo3com.irunc, 2);
  EXPECT_TRUE(screen().empty());
}

TEST_F(RunInfoTest, ResetWithAnnouncementLeavesTheFrameOpen) {
  runinfo3com.irunc = 3;
  std::int32_t icode = 2;
  swpinfo(icode, 5);
  EXPECT_EQ(icode, 0);
  EXPECT_EQ(runinfo3com.irunc, 0);
  // The output ends after the announcement, without the row of @ that closes the menu in the
  // asking actions.
  EXPECT_EQ(screen(), concat({swpinfo_menu_head(), {" INITIALISING RUN INFO"}}));
}

TEST_F(RunInfoTest, UnknownActionChangesNothing) {
  // The two values lie just outside the actions 0 to 5.
  for (std::int32_t inter : {6, -1}) {
    SCOPED_TRACE(inter);
    answers("\n");
    runinfo3com.irunc = 2;
    // The argument and the store hold different codes, so a copy in either direction would be
    // noticed.
    std::int32_t icode = 1;
    swpinfo(icode, inter);
    EXPECT_EQ(icode, 1);
    EXPECT_EQ(runinfo3com.irunc, 2);
    const std::string shown = inter == 6 ? " inter =     6" : " inter =    -1";
    EXPECT_EQ(screen(),
              concat({warning_head("  swpinfo    "), {shown, " ===> NO ACTION"}, warning_tail()}));
  }
}

// --- getruninfo0 -----------------------------------------------------------

TEST_F(RunInfoTest, InformationTextsOfTheRegisteredProgram) {
  struct Case {
    std::int32_t irunc;
    const char* cprog;
  };
  // Codes 0 and 2 add the command number and codes 1 and 3 leave it out, in line with the "cmnd"
  // entries of the menu.
  const Case cases[] = {
      {3, "korvandelix_5.1"},
      {1, "korvandelix_5.1"},
      {0, "korvandelix_5.1 Command = 0"},
      {2, "korvandelix_5.1 Command = 0"},
  };
  for (const Case& c : cases) {
    register_main(c.irunc);
    FixedText csys(50);
    FixedText cprog(55);
    getruninfo0(csys, cprog);
    // The system text is the system and the hardware text without their padding, joined by one
    // blank.
    EXPECT_EQ(csys.view(), fit("MacOSX.15.7 Core-i5-2.3GHz", 50));
    EXPECT_EQ(cprog.view(), fit(c.cprog, 55));
  }
  EXPECT_TRUE(screen().empty());
}

TEST_F(RunInfoTest, CommandNumberIsWrittenThroughI4) {
  register_main(0);
  // Five digits do not fit the four places of the number, so stars are written instead of a cut
  // and misleading value.
  runinfo3com.icmdnb = 12345;
  FixedText csys(50);
  FixedText cprog(55);
  getruninfo0(csys, cprog);
  EXPECT_EQ(cprog.trimmed(), "korvandelix_5.1 Command = ****");
}

TEST_F(RunInfoTest, BlankSystemTextGivesTwoLeadingBlanks) {
  register_main(3);
  set(runinfo3com.osvers, "");
  FixedText csys(50);
  FixedText cprog(55);
  getruninfo0(csys, cprog);
  // The separator accounts for one of the two leading blanks; the blank system text still
  // contributes the other.
  EXPECT_EQ(csys.view(), fit("  Core-i5-2.3GHz", 50));
}

TEST_F(RunInfoTest, ShortSystemTextIsCutAndReported) {
  answers("\n");
  register_main(3);
  // The whole text needs 11 + 1 + 14 = 26 characters. Twelve hold the system text and the
  // separator, so nothing of the hardware text is left.
  FixedText csys(12);
  FixedText cprog(55);
  getruninfo0(csys, cprog);
  EXPECT_EQ(csys.view(), "MacOSX.15.7 ");
  EXPECT_EQ(cprog.view(), fit("korvandelix_5.1", 55));  // the program text still follows
  EXPECT_EQ(screen(), concat({warning_head("  getruninfo0"),
                              {" System information string too short", " String length =   12",
                               " Needed length =   26", " => Truncated outpout",
                               " String =", " MacOSX.15.7 "},
                              warning_tail()}));
}

TEST_F(RunInfoTest, ShortProgramTextStopsAtTheFirstPieceThatDoesNotFit) {
  struct Case {
    std::int32_t irunc;
    std::size_t length;
    const char* cprog;
    const char* needed;
  };
  // Name, underscore and version need 11 + 1 + 3 = 15 characters, and the command part adds 12 to
  // make 27. With length 10 the first piece already fails, so the reported need is 15 and not 27;
  // with length 20 the command part is cut after five characters.
  const Case cases[] = {
      {0, 10, "korvandeli", " Needed length =   15"},  // the command part is not attempted
      {0, 20, "korvandelix_5.1 Comm", " Needed length =   27"},
  };
  for (const Case& c : cases) {
    answers("\n");
    register_main(c.irunc);
    FixedText csys(50);
    FixedText cprog(c.length);
    getruninfo0(csys, cprog);
    EXPECT_EQ(cprog.view(), c.cprog);
    // The number is right-aligned in the message, so these fixed blanks suit lengths of two
    // digits, as both cases have.
    const std::string length_line = " String length =   " + std::to_string(c.length);
    EXPECT_EQ(screen(), concat({warning_head("  getruninfo0"),
                                {" Program information string too short", length_line, c.needed,
                                 " String = ", " " + std::string(c.cprog), " => Truncated output"},
                                warning_tail()}));
  }
}

TEST_F(RunInfoTest, FurtherLevelsAreChained) {
  register_main(3);
  // The level counts the main program, so 3 means two subroutines below it. Their versions carry a
  // blank before or after the number, and the expected text shows that both are trimmed.
  runinfo3com.ilevel = 3;
  set(runinfo3com.routname[1], "opef2");
  set(runinfo3com.routvers[1], " 5.3");
  set(runinfo3com.routname[2], "inintegvindef");
  set(runinfo3com.routvers[2], "1.4 ");
  FixedText csys(50);
  FixedText cprog(55);
  getruninfo0(csys, cprog);
  EXPECT_EQ(cprog.trimmed(), "korvandelix_5.1 -> opef2_5.3 -> inintegvindef_1.4");
  EXPECT_TRUE(screen().empty());
}

TEST_F(RunInfoTest, LevelsBeyondTheStoreAreMarked) {
  answers("\n");
  register_main(0);
  // The store has room for three levels. Levels 4 and 5 together are marked by a single "x", and
  // the command number still follows.
  runinfo3com.ilevel = 5;
  set(runinfo3com.routname[1], "opef2");
  set(runinfo3com.routvers[1], "5.3");
  set(runinfo3com.routname[2], "deg");
  set(runinfo3com.routvers[2], "2.0");
  FixedText csys(50);
  // The expected text has 56 characters, one more than the 55 used elsewhere, so a field of that
  // size would add a second warning.
  FixedText cprog(70);
  getruninfo0(csys, cprog);
  EXPECT_EQ(cprog.trimmed(), "korvandelix_5.1 -> opef2_5.3 -> deg_2.0 -> x Command = 0");
  EXPECT_EQ(
      screen(),
      concat({warning_head("  getruninfo0"),
              {" Current subroutine level     =    5", " Information only up to level =    3"},
              warning_tail()}));
}

TEST_F(RunInfoTest, NoRegisteredProgramGivesTheErrorText) {
  answers("\n");
  register_main(0);
  // Overrides the level 1 just registered. Code 0 asks for a command number, yet the error text
  // stands alone, since no program text is built.
  runinfo3com.ilevel = 0;
  FixedText csys(50);
  FixedText cprog(55);
  getruninfo0(csys, cprog);
  EXPECT_EQ(cprog.view(), fit("*** ERROR in program info: routine level < 1 ***", 55));
  EXPECT_EQ(screen(), concat({testing::error_head("  getruninfo0"),
                              {" Current routine level =    0", " Can store up to level =    3",
                               " => No program information"},
                              testing::error_tail()}));
}

// --- smaininfo2 ------------------------------------------------------------

TEST_F(RunInfoTest, RegisteringTakesTheStartSnapshot) {
  // Non-zero codes are planted here so that their reset by the registration can be seen.
  runinfo3com.irunc = 3;
  runinfo3com.icmdnb = 4;
  std::int32_t before = -1, after = -1, rate = 0, max = 0;
  // Readings before and after the call bracket the one taken inside it, whose exact value cannot
  // be known.
  system_clock(before, rate, max);
  smaininfo2("korvandelix", "5.1", "2025-04-11");
  system_clock(after, rate, max);
  EXPECT_EQ(runinfo3com.ilevel, 1);
  EXPECT_EQ(runinfo3com.icmdnb, 0);
  EXPECT_EQ(runinfo3com.irunc, 0);
  EXPECT_EQ(field_text(runinfo3com.routname[0]), fit("korvandelix", 20));
  EXPECT_EQ(field_text(runinfo3com.routvers[0]), "5.1 ");
  EXPECT_EQ(field_text(runinfo3com.routdate[0]), "2025-04-11");
  // The registration resets the run info code with the same output as action 5 of swpinfo.
  EXPECT_EQ(screen(), concat({swpinfo_menu_head(), {" INITIALISING RUN INFO"}}));

  // Every snapshot text is filled: blank-padded, no zero bytes left.
  for (std::string_view field : {field_text(runinfo3com.osvers), field_text(runinfo3com.hardw),
                                 field_text(runinfo3com.chost), field_text(runinfo3com.cuser),
                                 field_text(runinfo3com.cdate0), field_text(runinfo3com.ctime0)}) {
    // The fixture left these fields as zero bytes, so one that the registration skipped or filled
    // only in part would still contain some.
    EXPECT_EQ(field.find('\0'), std::string_view::npos) << field;
  }
  EXPECT_EQ(field_text(runinfo3com.cdate0)[4], '-');
  EXPECT_EQ(field_text(runinfo3com.ctime0)[2], ':');
  // The clock read at the registration (in a run, the process's first
  // reading, 0: see SystemClock.FirstReadingOfAProcessIsZero).
  EXPECT_GE(runinfo3com.iclock0, before);
  EXPECT_LE(runinfo3com.iclock0, after);
  // The processor time at the start: this test program has used some.
  EXPECT_GT(runinfo3com.cpu0, 0.0f);
  // Processor time does not decrease, so a later reading is an upper bound for the stored one.
  EXPECT_LE(runinfo3com.cpu0, processor_time());
  // Levels 2 and 3 stay unfilled.
  EXPECT_EQ(field_text(runinfo3com.routname[1]), std::string(20, '\0'));
}

}  // namespace
}  // namespace kvx
