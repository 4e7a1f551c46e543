/*
 * Feeds scripted keyboard answers to inchardef, inintegvindef and inlogicdef and compares the
 * value, istat and screen lines that come out. A test first queues its input with answers(), then
 * makes the call and takes the printed lines with screen(). A rejected answer uses up one more
 * queued line, since the tail of the error frame waits for a return before the question is
 * repeated. Clearing iocom.lwito[1] beforehand drops the dotted, hint and default lines. The last
 * test lets the input run out, which ends the process.
 */
#include "dialogue/prompts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "blocks/iocom.h"
#include "dialogue_fixture.h"

namespace kvx {
namespace {

using testing::concat;
using testing::DialogueTest;
using testing::error_head;
using testing::error_tail;
using Lines = std::vector<std::string>;

// Opens and closes a dialogue while iocom.lwito[1] is set; a repeated question prints it again at
// its top.
const std::string kDots = " ..........................................";

using PromptsTest = DialogueTest;

// ---------------------------------------------------------------- inchardef

const Lines kTitleQuestion{
    kDots,
    " Enter data title",
    " or return for default value",
    " Default = keyboard input",
};

// The first column decides: a blank there, code 32, means return, so " Fault site A" is dropped as
// a whole and the default taken, just as for an empty line. The old title is overwritten, and the
// 14 characters of the default get 6 blanks to fill the field of 20.
TEST_F(PromptsTest, TextReturnKeepsTheDefault) {
  for (const char* answer : {"\n", " Fault site A\n"}) {
    answers(answer);
    FixedText title(20, "old title");
    // Starts nonzero so that the check below shows the call itself stores 0.
    int istat = 7;
    // Trailing blanks of the prompt text do not reach the screen: the question line ends after
    // "title".
    inchardef(title, "data title   ", "keyboard input", istat);
    EXPECT_EQ(title.view(), "keyboard input      ");
    EXPECT_EQ(istat, 0);
    EXPECT_EQ(screen(), concat({kTitleQuestion,
                                {" ichar =  32 => use default value",
                                 " New value = keyboard input      ", kDots}}));
  }
}

// No ichar line appears because the first character is not blank. Typed trailing blanks merge with
// the padding: 12 characters of text plus 8 blanks fill the field.
TEST_F(PromptsTest, TextAnswerTakenAsTyped) {
  answers("Fault site A  \n");
  FixedText title(20);
  int istat = 0;
  inchardef(title, "data title", "keyboard input", istat);
  EXPECT_EQ(title.view(), "Fault site A        ");
  EXPECT_EQ(screen(), concat({kTitleQuestion, {" New value = Fault site A        ", kDots}}));
}

TEST_F(PromptsTest, TextAnswerCutAtEightyAndAtTheFieldLength) {
  // The y sits in column 80 and the z in column 81, so a cut one column early or late changes the
  // result.
  const std::string typed = std::string(79, 'x') + "yz";  // 81 characters
  answers(typed + "\n" + typed + "\n");
  FixedText wide(100);
  FixedText narrow(10);
  int istat = 0;
  inchardef(wide, "data title", "d", istat);
  // The z cut from the first line is not left over: this read starts at the second line, of which
  // the field keeps 10 characters.
  inchardef(narrow, "data title", "d", istat);
  EXPECT_EQ(wide.view(), typed.substr(0, 80) + std::string(20, ' '));
  EXPECT_EQ(narrow.view(), "xxxxxxxxxx");
}

TEST_F(PromptsTest, TextAnswerAndDefaultMayBeOneField) {
  answers("\n");
  FixedText name(14, "korvan_in.txt");
  int istat = 0;
  // The default is a view into the very field being filled, so the call must not blank that field
  // before it has taken the default from it.
  inchardef(name, "input file name", name.view(), istat);
  EXPECT_EQ(name.view(), "korvan_in.txt ");
}

TEST_F(PromptsTest, TextWithoutMoreOutput) {
  // With this flag cleared the question, the ichar notice and the new value remain, but the user
  // no longer sees what a return would give.
  iocom.lwito[1] = 0;
  answers("\nabc\n");
  FixedText title(5);
  int istat = 0;
  inchardef(title, "data title", "def", istat);
  inchardef(title, "data title", "def", istat);
  EXPECT_EQ(screen(), (Lines{" Enter data title", " ichar =  32 => use default value",
                             " New value = def  ", " Enter data title", " New value = abc  "}));
}

// ------------------------------------------------------------ inintegvindef

Lines choice_question(const std::string& default_line) {
  // The caller passes the default line because it can change after a rejected answer.
  return {kDots, " Enter your choice", " inside  [1,2]", " or return for default value",
          default_line};
}

// A blank in column one means return, whatever follows, so " 2" gives the default 1. Reading stops
// at the first separator: "2 9" gives 2 and the 9 is ignored.
TEST_F(PromptsTest, IntegerAnswers) {
  const struct {
    const char* typed;
    std::int32_t result;
  } cases[] = {
      {"2\n", 2}, {"\n", 1}, {" 2\n", 1}, {"  2  \n", 1}, {"1,\n", 1}, {"2 9\n", 2},
  };
  for (const auto& c : cases) {
    answers(c.typed);
    std::int32_t choice = 1;
    int istat = 5;
    inintegvindef(choice, "your choice", choice, 1, 2, istat);
    EXPECT_EQ(choice, c.result) << c.typed;
    EXPECT_EQ(istat, 0);
    const std::string echo =
        c.result == 1 ? " New value =             1" : " New value =             2";
    EXPECT_EQ(screen(), concat({choice_question(" Default =            1"), {echo, kDots}}))
        << c.typed;
  }
}

// One variable as answer and default: the rejected value is the next default.
TEST_F(PromptsTest, IntegerOutsideIntervalIsAskedAgain) {
  // The five lines are used in this order: 5 is rejected, a return leaves the error frame, a
  // return takes the default, which is now 5 and is rejected again, a return leaves the second
  // frame, and 2 is accepted.
  answers("5\n\n\n\n2\n");
  std::int32_t choice = 1;
  int istat = 0;
  inintegvindef(choice, "your choice  ", choice, 1, 2, istat);
  EXPECT_EQ(choice, 2);
  const Lines rejected = concat({error_head("inintegvindef"),
                                 {" your choice =            5", " outside [1,2]"},
                                 error_tail()});
  EXPECT_EQ(screen(), concat({choice_question(" Default =            1"),
                              rejected,
                              choice_question(" Default =            5"),
                              rejected,
                              choice_question(" Default =            5"),
                              {" New value =             2", kDots}}));
}

TEST_F(PromptsTest, IntegerDefaultOutsideIntervalIsRejected) {
  // The first return takes the default 7, which gets the same interval check as a typed value; the
  // second leaves the error frame; then 1 is accepted. The default is a separate variable, so the
  // second question still offers 7.
  answers("\n\n1\n");
  std::int32_t choice = 0;
  const std::int32_t fixed_default = 7;
  int istat = 0;
  inintegvindef(choice, "your choice", fixed_default, 1, 2, istat);
  EXPECT_EQ(choice, 1);
  const Lines lines = screen();
  // The sum follows the screen: question 5, error head 8, message 2, error tail 4, question again
  // 5, result 2. The message therefore starts at index 5 + 8 = 13, and the second question, from
  // index 19, ends with its default line at 23.
  EXPECT_EQ(lines.size(), 5u + 8 + 2 + 4 + 5 + 2u);
  EXPECT_EQ(lines[13], " your choice =            7");
  EXPECT_EQ(lines[23], " Default =            7");
}

TEST_F(PromptsTest, IntegerSingleValueInterval) {
  // Both wrong values are followed by the return that leaves their error frame. The bounds belong
  // to the interval, so 1 is accepted in [1,1].
  answers("0\n\n3\n\n1\n");
  std::int32_t v = 1;
  int istat = 0;
  inintegvindef(v, "level", v, 1, 1, istat);
  EXPECT_EQ(v, 1);
  const Lines lines = screen();
  int rejections = 0;
  for (const auto& line : lines) rejections += line == " outside [1,1]";
  EXPECT_EQ(rejections, 2);
  EXPECT_EQ(lines.back(), kDots);
  EXPECT_EQ(lines[lines.size() - 2], " New value =             1");
}

// Text that is not a number leaves the variable alone, so the question comes back with the default
// 1. A number outside the interval would instead become the next default here, as one variable
// serves for both.
TEST_F(PromptsTest, IntegerThatCannotBeReadIsAskedAgain) {
  answers("abc\n\n2\n");
  std::int32_t choice = 1;
  int istat = 0;
  inintegvindef(choice, "your choice", choice, 1, 2, istat);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(screen(), concat({choice_question(" Default =            1"),
                              error_head("inintegvindef"),
                              {" could not read your choice", " ==> RETRYING"},
                              error_tail(),
                              choice_question(" Default =            1"),
                              {" New value =             2", kDots}}));
}

TEST_F(PromptsTest, IntervalLineFollowsTheWidthsOfTheBounds) {
  const struct {
    std::int32_t min;
    std::int32_t max;
    const char* line;
  } cases[] = {
      {1, 2, " inside  [1,2]"},
      {-5, 1000, " inside  [-5,1000]"},
      {0, 999999, " inside  [0, 999999]"},  // integlen(999999) is 7
      {-1000000000, 5, " inside  [-1000000000,5]"},
      {INT_MIN, INT_MAX, " inside  [-2147483648,2147483647]"},
  };
  iocom.lwito[1] = 0;
  for (const auto& c : cases) {
    answers("1\n");  // inside every interval of the table
    std::int32_t v = 0;
    int istat = 0;
    inintegvindef(v, "value", v, c.min, c.max, istat);
    EXPECT_EQ(screen(), (Lines{" Enter value", c.line, " New value =             1"})) << c.line;
  }
}

TEST_F(PromptsTest, IntegerWithoutMoreOutput) {
  iocom.lwito[1] = 0;
  // A return prints no ichar line here, unlike in inchardef.
  answers("\n");
  std::int32_t choice = 2;
  int istat = 0;
  inintegvindef(choice, "your choice", choice, 1, 2, istat);
  EXPECT_EQ(screen(),
            (Lines{" Enter your choice", " inside  [1,2]", " New value =             2"}));
}

// --------------------------------------------------------------- inlogicdef

Lines end_question(const char* default_text) {
  // The default text is three characters wide, "Yes" or "No " with a trailing blank, and that
  // blank is part of the compared line.
  return {kDots, " End input and exit ?", " Enter (0/1)(n/y)(N/Y) to answer",
          " or return for default value or h for help", std::string(" Default = ") + default_text};
}

// Follows both a request for help and an incorrect answer, just before the question is asked
// again.
const Lines kHelpTable{
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
    " @ subroutine inlogicdef            v1.4 2024-02-05",
    " @=================================================",
    "    To         type           ",
    " -----------------------------",
    " get help      h or H         ",
    " answer Yes    y or Y or 1    ",
    " answer No     n or N or 0    ",
    " use default   Carriage Return",
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
};

// The first character decides, so "yes" works like "y", and a blank there means the default: " y"
// with default 0 gives 0. lv starts at 99, so a result of 0 or 1 must have been stored by the
// call.
TEST_F(PromptsTest, YesNoAnswers) {
  const struct {
    const char* typed;
    std::int32_t def;
    std::int32_t result;
  } cases[] = {
      {"yes\n", 0, 1}, {"Y\n", 0, 1}, {"1\n", 0, 1}, {"no\n", 1, 0}, {"N\n", 1, 0},
      {"0\n", 1, 0},   {"\n", 0, 0},  {"\n", 1, 1},  {" y\n", 0, 0}, {" n\n", 1, 1},
  };
  for (const auto& c : cases) {
    answers(c.typed);
    std::int32_t lv = 99;
    int istat = 3;
    inlogicdef(lv, "End input and exit", c.def, istat);
    EXPECT_EQ(lv, c.result) << c.typed << c.def;
    EXPECT_EQ(istat, 0);
    EXPECT_EQ(screen(), concat({end_question(c.def ? "Yes" : "No "),
                                {c.result ? " New value =  Yes" : " New value =  No ", kDots}}))
        << c.typed << c.def;
  }
}

TEST_F(PromptsTest, YesNoHelpThenAskAgain) {
  // Help is not an error: no frame is shown and no return is needed, so y goes straight to the
  // repeated question.
  answers("h\ny\n");
  std::int32_t lv = 0;
  int istat = 0;
  inlogicdef(lv, "End input and exit", lv, istat);
  EXPECT_EQ(lv, 1);
  EXPECT_EQ(
      screen(),
      concat({end_question("No "), kHelpTable, end_question("No "), {" New value =  Yes", kDots}}));
}

TEST_F(PromptsTest, YesNoUnknownLetterShowsErrorAndHelp) {
  // The x brings up the error frame, the return leaves it, and n answers the repeated question,
  // whose default is still Yes because the bad answer did not change lv.
  answers("x\n\nn\n");
  std::int32_t lv = 1;
  int istat = 0;
  inlogicdef(lv, "End input and exit", lv, istat);
  EXPECT_EQ(lv, 0);
  EXPECT_EQ(screen(), concat({end_question("Yes"),
                              error_head("  inlogicdef "),
                              {" incorrect answer: x", " ==> ASKING AGAIN"},
                              error_tail(),
                              kHelpTable,
                              end_question("Yes"),
                              {" New value =  No ", kDots}}));
}

TEST_F(PromptsTest, YesNoWithoutMoreOutput) {
  iocom.lwito[1] = 0;
  answers("y\n");
  std::int32_t lv = 0;
  int istat = 0;
  inlogicdef(lv, "End input and exit   ", lv, istat);
  EXPECT_EQ(screen(), (Lines{" End input and exit ?", " New value =  Yes"}));
}

// ----------------------------------------------------- end of keyboard input

using PromptsDeathTest = PromptsTest;

// EXPECT_EXIT runs its statement in a child process, so the exit does not stop the test program
// and v keeps its value here. The pattern is a regular expression matched against stderr, hence
// the escaped parenthesis.
TEST_F(PromptsDeathTest, EndOfInputEndsTheRun) {
  int istat = 0;
  // An empty script has no line at all, which is end of input, while a lone newline would be a
  // return that takes the default.
  answers("");
  FixedText text(10);
  EXPECT_EXIT(inchardef(text, "data title", "d", istat), ::testing::ExitedWithCode(255),
              "READ\\(UNIT=5");
  std::int32_t v = 1;
  EXPECT_EXIT(inintegvindef(v, "your choice", v, 1, 2, istat), ::testing::ExitedWithCode(255),
              "READ\\(UNIT=5");
  EXPECT_EXIT(inlogicdef(v, "End input and exit", v, istat), ::testing::ExitedWithCode(255),
              "READ\\(UNIT=5");
  // A bad answer first: its error frame's tail meets the end, then the
  // next attempt's read ends the run.
  answers("9\n");
  EXPECT_EXIT(inintegvindef(v, "your choice", v, 1, 2, istat), ::testing::ExitedWithCode(255),
              "READ\\(UNIT=5");
}

}  // namespace
}  // namespace kvx
