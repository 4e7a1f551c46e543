// The record frames are pre-built as text with places for their numbers
// and written in one step (dips/frame_form.h). They must be the bytes of the
// frame written line by line through the frame routines and the layouts
// (write_by_lines), with the same comment and outcome: for every kind of
// line, record numbers of every width, values the table of three digits
// takes and those it does not, when the tail waits for nothing (the
// keyboard input has ended, or pausing is off), when it waits for Return,
// and when the frames and the message lines go to two units.
#include "dips/frame_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "blocks/iocom.h"
#include "dip_test_support.h"

namespace kvx::test {
namespace {

using diag::FrameForm;

struct Written {
  std::string screen, errors;
  std::string comment;
  RecordOutcome outcome;
};

// The frame written one way, from the start state of the fixture with the
// keyboard holding `keyboard`.
Written write(const FrameForm& form, bool by_lines, std::int32_t nread, float a, float b, char c,
              const std::string& keyboard) {
  connect_unit_to_text(5, keyboard);
  take_captured(6);
  take_captured(0);
  DipRecord rec;
  rec.comment = "old";
  // The error form below has a fourth place (its sci line), the warning three.
  const RecordOutcome outcome = form.places() == 4
                                    ? (by_lines ? form.write_by_lines(rec, nread, {a, c, b, a - b})
                                                : form.write(rec, nread, {a, c, b, a - b}))
                                    : (by_lines ? form.write_by_lines(rec, nread, {a, c, b})
                                                : form.write(rec, nread, {a, c, b}));
  return {take_captured(6), take_captured(0), std::string(rec.comment.trimmed()), outcome};
}

class FrameFormTest : public DipTest {
 protected:
  void expect_same(const FrameForm& form, const std::string& keyboard) {
    const float values[] = {0.0f,
                            -0.0f,
                            7.25f,
                            95.5f,
                            -12.3f,
                            9999.94f,
                            9999.96f,
                            123456.f,
                            1e9f,
                            -1e7f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            3.14159e-6f};
    const std::int32_t numbers[] = {1, 7, 99999, 100000, 2147483647, -5};
    int i = 0;
    for (const std::int32_t nread : numbers) {
      for (const float a : values) {
        const float b = values[static_cast<std::size_t>(i++) % std::size(values)];
        const char c = "EX'\t"[i % 4];
        const Written fast = write(form, false, nread, a, b, c, keyboard);
        const Written lines = write(form, true, nread, a, b, c, keyboard);
        EXPECT_EQ(fast.screen, lines.screen) << nread << " " << a << " " << b;
        EXPECT_EQ(fast.errors, lines.errors);
        EXPECT_EQ(fast.comment, lines.comment);
        EXPECT_EQ(fast.outcome, lines.outcome);
      }
    }
  }
};

const FrameForm& error_form() {
  static const FrameForm form(
      FrameKind::error, "error: a test of every line",
      {diag::text("The two data have same strike"), diag::value("1st dip dir = dd1 ="),
       diag::letter("1st dip direction ="), diag::value("2nd dip ="),
       diag::sci("dd2 - dd1 =", "[modulo 180]")});
  return form;
}

const FrameForm& warning_form() {
  static const FrameForm form(
      FrameKind::warning, "output strike = input strike + 180",
      {diag::text("input  strike with dip to the LEFT"), diag::value("strike ="),
       diag::letter("letter ="), diag::value("==> strike reset to :")});
  return form;
}

const FrameForm& text_only_form() {
  static const FrameForm form(FrameKind::warning, "a frame of texts",
                              {diag::text("first line"), diag::text("second line")});
  return form;
}

TEST_F(FrameFormTest, TheKeyboardInputHasEnded) {
  expect_same(text_only_form(), "");
  expect_same(error_form(), "");
  expect_same(warning_form(), "");
  // The frame shows the prompt once and reads nothing.
  const Written w = write(warning_form(), false, 7, 1.0f, 2.0f, 'E', "");
  EXPECT_NE(w.screen.find(" ===> HIT RETURN TO CONTINUE\n"), std::string::npos);
}

TEST_F(FrameFormTest, PausingOff) {
  iocom.lpause = 0;
  expect_same(text_only_form(), "");
  expect_same(error_form(), "");
  expect_same(warning_form(), "\n");
  EXPECT_EQ(write(warning_form(), false, 7, 1.0f, 2.0f, 'E', "").screen.find("HIT RETURN"),
            std::string::npos);
}

TEST_F(FrameFormTest, TheTailFollowsTheStateOfItsPrompt) {
  expect_same(warning_form(), "");
  iocom.lcmdopen = 1;  // the other prompt
  expect_same(warning_form(), "");
  EXPECT_NE(write(warning_form(), false, 7, 1.0f, 2.0f, 'E', "").screen.find("RESUME COMMANDS"),
            std::string::npos);
  iocom.lcmdopen = 0;
  iocom.lpause = 0;  // no prompt
  expect_same(warning_form(), "");
}

TEST_F(FrameFormTest, TheTailWaitsForReturn) {
  // Each frame takes one of the lines: the next read finds the second.
  expect_same(error_form(), "\nsecond\n");
  expect_same(warning_form(), "typed\n\n");
  connect_unit_to_text(5, "first\nsecond\n");
  DipRecord rec;
  warning_form().write(rec, 3, {1.0f, 'E', 2.0f});
  std::string line;
  ASSERT_TRUE(read_line(5, line).ok());
  EXPECT_EQ(line, "second");
}

TEST_F(FrameFormTest, FramesAndMessagesOnTwoUnits) {
  connect_unit_to_capture(0);
  iocom.ierrout = 0;
  expect_same(error_form(), "");
  expect_same(warning_form(), "\n");
  const Written w = write(error_form(), false, 7, 1.0f, 2.0f, 'E', "");
  EXPECT_NE(w.errors.find("ERROR END"), std::string::npos);
  EXPECT_NE(w.screen.find(" while reading data nb     7\n"), std::string::npos);
}

}  // namespace
}  // namespace kvx::test
