// The closing pictures, line by line against their drawings.
#include "pictures/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "blocks/iocom.h"
#include "support/files.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

// One row of the table that the first test walks: a drawing routine with the rows it must write.
// The rows are stored without their indent, so an output line is `indent` blanks followed by the
// row, `indent + length` characters in all; for happyface that is 8 + 36 = 44.
struct PictureCase {
  const char* name;
  // The routines take no arguments and return nothing, so their only checkable result is the text
  // they write to the screen unit.
  void (*draw)();
  int indent;  // blanks before every picture line
  int length;  // characters of every picture line
  // Rows from top to bottom, blanks at their ends included. The views point at string literals,
  // which live as long as the program, so holding no copy is sound.
  std::vector<std::string_view> lines;
};

// Gives the expected drawings, with backslashes doubled as C++ literals need: a row containing
// them looks wider in the source than its `length`, which counts the characters after escaping.
const std::vector<PictureCase>& picture_cases() {
  // Built on the first call and kept, so the returned reference stays valid for the whole run.
  static const std::vector<PictureCase> cases{
      {"happyface",
       &happyface,
       8,
       36,
       {
           "            &&&&&&&&&&&&            ",
           "        &&                &&        ",
           "     &&                      &&     ",
           "   &&                          &&   ",
           "  &&                            &&  ",
           " &&                              && ",
           " &        &&&          &&&        & ",
           "&&        &&&          &&&        &&",
           "&&                                &&",
           "&&                                &&",
           "&&                                &&",
           " &     &&                  &&     & ",
           " &&      &&&            &&&      && ",
           "  &&        &&&&&&&&&&&&        &&  ",
           "   &&                          &&   ",
           "     &&                      &&     ",
           "        &&                &&        ",
           "            &&&&&&&&&&&&            ",
       }},
      {"sator",
       &sator,
       21,
       9,
       {
           "S A T O R",
           "A R E P O",
           "T E N E T",
           "O P E R A",
           "R O T A S",
       }},
      {"carmag33",
       &carmag33,
       19,
       13,
       {
           "-------------",
           "| 8 | 1 | 6 |",
           "|---|---|---|",
           "| 3 | 5 | 7 |",
           "|---|---|---|",
           "| 4 | 9 | 2 |",
           "-------------",
       }},
      {"endfun1",
       &endfun1,
       4,
       44,
       {
           "                \\|/ ____ \\|/    -     -     ",
           "       \\|/       @~/ ,. \\~@   o' \\,=./ `o   ",
           "      (o -)     /_( \\__/ )_\\     (o o)      ",
           "|-oo0--(_)--0oo----\\--U-/----oo0--(_)--0oo-|",
           "|                                          |",
           "|            THAT'S ALL FOLKS !            |",
           "|                                          |",
           "|------------------------------------------|",
       }},
      {"tetrakis",
       &tetrakis,
       19,
       13,
       {
           "      O      ",
           "    O   O    ",
           "  O   O   O  ",
           "O   O   O   O",
       }},
      {"tetratemple1",
       &tetratemple1,
       15,
       21,
       {
           "          O          ",
           "       O     O       ",
           "    O     O     O    ",
           " O     O     O     O ",
           " =================== ",
           "   | |   | |   | |   ",
           "   | |   | |   | |   ",
           "   | |   | |   | |   ",
           "   | |   | |   | |   ",
           "   | |   | |   | |   ",
           " =================== ",
           "=====================",
       }},
      {"tetratemple2",
       &tetratemple2,
       13,
       26,
       {
           "               O          ",
           "            O /   O       ",
           "         O   /       O    ",
           "      O     /           O ",
           "     /     O           / /",
           "    /   O     O       / / ",
           "   / O     O     O   / /  ",
           "  O     O     O     O /   ",
           "  ===================/    ",
           "    | |   | |   | | ||    ",
           "    | |   | |   | | ||===/",
           "    | |   | |   | |     / ",
           "   /| |   | |   | |    /  ",
           "  / | |   | |   | |   /   ",
           " /===================/    ",
           "=====================     ",
       }},
      {"graben",
       &graben,
       6,
       40,
       {
           "-+                                    +-",
           "@@\\-----+                      +-----/@@",
           "@@@\\@@@@@\\---+            +---/@@@@@/@@@",
           "====\\@@@@@\\@@@\\----------/@@@/@@@@@/====",
           "#####\\=====\\@@@\\@@@@@@@@/@@@/=====/#####",
           "######\\#####\\===\\@@@@@@/===/#####/######",
           "#######\\#####\\###\\====/###/#####/#######",
           "########\\#####\\###\\##/###/#####/########",
       }},
      {"horst",
       &horst,
       6,
       40,
       {
           "           +----------------+           ",
           "        +---\\@@@@@@@@@@@@@@/---+        ",
           "   +-----\\@@@\\@@@@@@@@@@@@/@@@/-----+   ",
           "----\\@@@@@\\@@@\\==========/@@@/@@@@@/----",
           "@@@@@\\@@@@@\\===\\########/===/@@@@@/@@@@@",
           "@@@@@@\\=====\\###\\######/###/=====/@@@@@@",
           "=======\\#####\\###\\####/###/#####/=======",
           "########\\#####\\###\\##/###/#####/########",
       }},
      {"sorryface",
       &sorryface,
       8,
       36,
       {
           "            &&&&&&&&&&&&            ",
           "        &&                &&        ",
           "     &&                      &&     ",
           "   &&                          &&   ",
           "  &&                            &&  ",
           " &&                              && ",
           " &        &&&          &&&        & ",
           "&&        &&&          &&&        &&",
           "&&                                &&",
           "&&                                &&",
           "&&                                &&",
           " &          &&&&&&&&&&&&          & ",
           " &&      &&&            &&&      && ",
           "  &&   &&                  &&   &&  ",
           "   &&                          &&   ",
           "     &&                      &&     ",
           "        &&                &&        ",
           "            &&&&&&&&&&&&            ",
       }},
  };
  return cases;
}

// The lines of a drawing; a last line without its line feed is marked.
std::vector<std::string> split_lines(const std::string& text) {
  // The qualified name is needed: unqualified, the call would find this function itself.
  std::vector<std::string> lines = kvx_test::split_lines(text);
  // The emptiness test must come first, because back() on an empty string is undefined. The mark
  // makes an unfinished last line compare unequal: a closing "  " would become "  <no line feed>".
  if (!text.empty() && text.back() != '\n') lines.back() += "<no line feed>";
  return lines;
}

// Sends the screen unit to a capture in memory, so that the tests can read back what a routine
// wrote. The unit table and iocom live outside the fixture, hence the setting up anew before each
// test.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the connection; the other way round it would act on a table that
    // already holds the capture.
    reset_unit_table();
    connect_unit_to_capture(screen_unit);
    // Assigning a fresh IoCom first clears whatever an earlier test left, so just the fields set
    // below differ from the defaults.
    iocom = IoCom{};
    iocom.istdin = 5;
    iocom.istdout = 6;
    iocom.ierrin = 5;
    iocom.ierrout = 6;
    iocom.lpause = 1;
    iocom.lwito[0] = 1;
    iocom.lwito[1] = 1;
  }
  void TearDown() override { reset_unit_table(); }

  // Runs one routine and takes its output at once, so a test can draw several pictures in turn and
  // get each one's lines separately.
  static std::vector<std::string> draw(void (*routine)()) {
    routine();
    return split_lines(take_captured(screen_unit));
  }
};

TEST_F(PicturesTest, EveryPictureIsItsDrawingBetweenTwoBlankLines) {
  for (const PictureCase& c : picture_cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> out = draw(c.draw);
    // Two more than the rows, for the blank lines above and below. It is an ASSERT because the
    // loop indexes `out` by the table's rows and would run past the end of a shorter output.
    ASSERT_EQ(out.size(), c.lines.size() + 2);
    // The blank lines are two blanks, not empty strings.
    EXPECT_EQ(out.front(), "  ");
    EXPECT_EQ(out.back(), "  ");
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE("picture line " + std::to_string(i + 1));
      // Checks the table itself, so a mistyped row is reported as such before it is compared with
      // the output.
      ASSERT_EQ(c.lines[i].size(), static_cast<std::size_t>(c.length));
      // The width is compared apart from the text, since missing blanks at the end of a line are
      // hard to see in a failure message.
      EXPECT_EQ(out[i + 1].size(), static_cast<std::size_t>(c.indent + c.length));
      EXPECT_EQ(out[i + 1],
                std::string(static_cast<std::size_t>(c.indent), ' ') + std::string(c.lines[i]));
    }
  }
}

// Spells out by hand a few line ends that are easily lost: a last row, blanks at the right edge
// and marks in the last column. Index 0 is the blank line, so index n is picture row n.
TEST_F(PicturesTest, TrailingBlanksAndLastColumnsAreWritten) {
  const std::vector<std::string> carmag = draw(&carmag33);
  EXPECT_EQ(carmag[7], std::string(19, ' ') + std::string(13, '-'));

  const std::vector<std::string> happy = draw(&happyface);
  ASSERT_EQ(happy[1].size(), 44u);
  // Column 32 is where the row's marks end: 8 of indent, 12 blanks and 12 ampersands. The
  // remaining 12 characters are blanks.
  EXPECT_EQ(happy[1].substr(32), std::string(12, ' '));

  const std::vector<std::string> temple = draw(&tetratemple2);
  // The width is 13 + 26 = 39, so index 38 below is the last column; the ASSERT keeps that access
  // in range.
  ASSERT_EQ(temple[5].size(), 39u);
  EXPECT_EQ(temple[5][38], '/');
  EXPECT_TRUE(temple[11].ends_with("===/")) << temple[11];
}

TEST_F(PicturesTest, HappyAndSorryFacesDifferOnlyInTheMouthLines) {
  const std::vector<std::string> happy = draw(&happyface);
  const std::vector<std::string> sorry = draw(&sorryface);
  // The loop reads both vectors with one index, so equal sizes are a precondition.
  ASSERT_EQ(happy.size(), sorry.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < happy.size(); ++i) {
    if (happy[i] != sorry[i]) differing.push_back(i);  // index 0 is the blank line
  }
  // Rows 12 and 14 hold the ends and the middle of the mouth, which trade places between the
  // faces. Row 13 is the same in both and so is not listed.
  EXPECT_EQ(differing, (std::vector<std::size_t>{12, 14}));
}

// Shows that a drawing carries nothing over into the next one. The raw text is compared, so line
// feeds and the blank lines of both drawings count too.
TEST_F(PicturesTest, DrawingTwiceWritesTheSameLinesTwice) {
  horst();
  // Taking the text must also empty the capture, or the comparison below would find three drawings
  // instead of two.
  const std::string once = take_captured(screen_unit);
  horst();
  horst();
  EXPECT_EQ(take_captured(screen_unit), once + once);
}

}  // namespace
}  // namespace kvx
