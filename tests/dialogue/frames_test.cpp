/*
 * Checks the text of the frames printed around menus, errors and warnings, and how much input
 * their closing parts consume. A test scripts the keyboard with answers(), calls a head and its
 * tail, then compares the lines that screen() takes from the captured output. Taking them empties
 * the capture, so each call returns what was printed since the last one. Settings in iocom decide
 * whether a tail pauses, which prompt it shows and which units it uses. A line left on the
 * keyboard shows where a tail stopped reading.
 */
#include "dialogue/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue_fixture.h"

namespace kvx {
namespace {

using testing::DialogueTest;
using Lines = std::vector<std::string>;

using kvx_test::kAt;
const std::string kAtEquals = " @=================================================";
const std::string kStars = " **************************************************";
const std::string kSlashes = " //////////////////////////////////////////////////";

class FramesTest : public DialogueTest {
 protected:
  // Every frame line is a blank and 50 frame characters.
  static void expect_frame_width(const Lines& lines) {
    for (const auto& line : lines) EXPECT_EQ(line.size(), 51u) << '"' << line << '"';
  }
  // Reads the line a tail left behind. Running out of input fails the test, so a tail that read
  // too much is noticed.
  std::string next_keyboard_line() {
    std::string line;
    EXPECT_TRUE(read_line(keyboard_unit, line).ok());
    return line;
  }
};

// The head prints three lines and menutail the closing one.
TEST_F(FramesTest, MainMenuHeadOfTheProgram) {
  mainmenuhead({"korvandelix", "5.1", "2025-04-11"});
  menutail();
  const Lines lines = screen();
  EXPECT_EQ(lines,
            (Lines{kAt, " @ main program korvandelix         v5.1 2025-04-11", kAtEquals, kAt}));
  expect_frame_width(lines);
}

// Blanks on either side of the version are dropped, then "v" is put in front and the label is set
// right-aligned in five columns: " 8.0" and "8.0 " both show v8.0, and 12.34 shows v12.3. The date
// therefore starts in the same column in each case.
TEST_F(FramesTest, SubMenuTitleLine) {
  const struct {
    const char* name;
    const char* vers;
    const char* date;
    const char* line;
  } cases[] = {
      {"trigoset   ", " 8.0", "2017-03-10", " @ subroutine trigoset              v8.0 2017-03-10"},
      {"trigoset   ", "8.0 ", "2017-03-10", " @ subroutine trigoset              v8.0 2017-03-10"},
      {"opef2", "5.3 ", "2024-10-22", " @ subroutine opef2                 v5.3 2024-10-22"},
      // a six-character label loses its last character
      {"opef2", "12.34", "2024-10-22", " @ subroutine opef2                v12.3 2024-10-22"},
      {"opef2", "", "2024-10-22", " @ subroutine opef2                    v 2024-10-22"},
      // the title is cut at 33 characters: 20 of the name are left
      {"abcdefghijklmnopqrstuvwxyz", "1.0", "2024-01-01",
       " @ subroutine abcdefghijklmnopqrst  v1.0 2024-01-01"},
  };
  for (const auto& c : cases) {
    submenuhead({c.name, c.vers, c.date});
    const Lines lines = screen();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kAt);
    EXPECT_EQ(lines[1], c.line) << c.name << " / " << c.vers;
    EXPECT_EQ(lines[2], kAtEquals);
    expect_frame_width(lines);
  }
}

TEST_F(FramesTest, ErrorFrameShowsTheNameRightAligned) {
  answers("\n");
  errorhead({"korvandelix", "5.1", "2025-04-11"});
  errortail00();
  const Lines lines = screen();
  const Lines expected{
      kStars,
      kStars,
      " ***                                            ***",
      " ***          subroutine   korvandelix          ***",
      " ***                   ERROR                    ***",
      " ***                                            ***",
      kStars,
      kStars,
      " ===> HIT RETURN TO CONTINUE",
      kStars,
      " ***                 ERROR END                  ***",
      kStars,
  };
  EXPECT_EQ(lines, expected);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 8) {
      EXPECT_EQ(lines[i].size(), 51u) << i;
    }
  }
}

TEST_F(FramesTest, WarningFrame) {
  answers("\n");
  warninghead({"opef2", "5.3 ", "2024-10-22"});
  warningtail00();
  const Lines expected{
      kSlashes,
      " ///          subroutine         opef2          ///",
      " ///                  WARNING                   ///",
      kSlashes,
      " ===> HIT RETURN TO CONTINUE",
      kSlashes,
      " ///                WARNING END                 ///",
      kSlashes,
  };
  EXPECT_EQ(screen(), expected);
}

// Without tails there is nothing to read, and the output is 8 error lines followed by 4 warning
// lines. The names stand on the fourth line of the first and the second line of the other, hence
// indexes 3 and 9.
TEST_F(FramesTest, NamesCutAtThirteenVersionAndDateNotShown) {
  errorhead({"abcdefghijklmnop", "9.9", "1999-12-31"});
  warninghead({"abcdefghijklmnop", "9.9", "1999-12-31"});
  const Lines lines = screen();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], " ***          subroutine abcdefghijklm          ***");
  EXPECT_EQ(lines[9], " ///          subroutine abcdefghijklm          ///");
  for (const auto& line : lines) EXPECT_EQ(line.find("9.9"), std::string::npos);
}

TEST_F(FramesTest, TailsTakeOneLineWhateverItHolds) {
  answers("some text typed\nnext\n");
  errortail00();
  EXPECT_EQ(screen(), (Lines{" ===> HIT RETURN TO CONTINUE", kStars,
                             " ***                 ERROR END                  ***", kStars}));
  // The typed text was ignored, and the line after it is still unread.
  EXPECT_EQ(next_keyboard_line(), "next");
}

TEST_F(FramesTest, TailsWithoutPauseReadNothing) {
  // No test puts iocom back by hand, since SetUp calls initsio2 before each one.
  iocom.lpause = 0;
  answers("kept\n");
  errortail00();
  warningtail00();
  EXPECT_EQ(screen(),
            (Lines{kStars, " ***                 ERROR END                  ***", kStars, kSlashes,
                   " ///                WARNING END                 ///", kSlashes}));
  EXPECT_EQ(next_keyboard_line(), "kept");
}

TEST_F(FramesTest, TailPromptWithCommandFileOpen) {
  iocom.lcmdopen = 1;
  answers("\n\n");
  errortail00();
  warningtail00();
  const Lines lines = screen();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], " ===> HIT RETURN TO RESUME COMMANDS");
  EXPECT_EQ(lines[4], " ===> HIT RETURN TO RESUME COMMANDS");
}

// With the keyboard input ended the report has been shown: the tail stops
// waiting, closes the frame and the run goes on.
TEST_F(FramesTest, TailsAtEndOfKeyboardInputCloseTheFrame) {
  // Empty text puts the keyboard at its end from the first read, so both tails meet the end of
  // input.
  answers("");
  errortail00();
  warningtail00();
  EXPECT_EQ(screen(), (Lines{" ===> HIT RETURN TO CONTINUE", kStars,
                             " ***                 ERROR END                  ***", kStars,
                             " ===> HIT RETURN TO CONTINUE", kSlashes,
                             " ///                WARNING END                 ///", kSlashes}));
}

// The 12 lines on unit 26 are the 8 of the head, the prompt and the 3 of the closing frame, so the
// prompt follows ierrout as well. The Return comes from unit 27, which leaves the keyboard line
// unread. The menu head still goes to the screen.
TEST_F(FramesTest, ErrorAndWarningFramesGoToTheErrorUnits) {
  connect_unit_to_capture(26);
  connect_unit_to_text(27, "\n");
  iocom.ierrout = 26;
  iocom.ierrin = 27;
  answers("untouched\n");
  errorhead({"x", "1.0", "2024-01-01"});
  errortail00();
  submenuhead({"x", "1.0", "2024-01-01"});
  EXPECT_EQ(testing::split_lines(take_captured(26)).size(), 12u);
  EXPECT_EQ(screen().size(), 3u);
  EXPECT_EQ(next_keyboard_line(), "untouched");
}

}  // namespace
}  // namespace kvx
