// Statements with a layout on units and on text fields.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "textio/format/layout.h"
#include "textio/units/units.h"

namespace kvx {

// Checks the write and read statements that take a layout, by comparing the returned IoStatus and
// the text that reached a unit or a fixed-length field. Units are backed by memory: a capture
// collects what is written, and a given text supplies what is read. With err_branch a failure
// comes back as a status. Without a branch it ends the process with code 255, so those cases run
// inside EXPECT_EXIT, in a child process. PrintTo lets a failed comparison show the status in
// words.
void PrintTo(const IoStatus& s, std::ostream* os) {
  *os << (s.ok() ? "ok" : s.is_end() ? "end of file" : "error ");
  if (s.is_error()) *os << s.number;
}

namespace {

constexpr int kIoUnit = 26;

class LayoutStatement : public ::testing::Test {
 protected:
  // Unit connections outlive a single test, so the table is reset on both sides to keep a capture
  // or input text from reaching the next one.
  void SetUp() override { reset_unit_table(); }
  void TearDown() override { reset_unit_table(); }
};

TEST_F(LayoutStatement, WritesEveryLineToTheUnit) {
  static const Layout kLine{"(1x,a)"};
  connect_unit_to_capture(kIoUnit);
  // The layout takes one item, so the second starts it again on a new line, with its own leading
  // blank from 1x.
  EXPECT_EQ(write_layout(kIoUnit, kLine, {Item("DIP"), Item("DIP")}), IoStatus::success());
  EXPECT_EQ(write_layout(kIoUnit, kLine, {Item("")}), IoStatus::success());
  EXPECT_EQ(take_captured(kIoUnit), " DIP\n DIP\n \n");
}

TEST_F(LayoutStatement, RunTimeLayout) {
  connect_unit_to_capture(kIoUnit);
  // Blanks inside a layout do not count: "i 1a1" reads as i1 followed by a1, even without a comma.
  const ParsedLayout good = parse_layout("(1x,a9,i 1,a1,i 1a1)");
  EXPECT_EQ(
      write_layout(kIoUnit, good, {Item("inside  ["), Item(0), Item(","), Item(3), Item("]")}),
      IoStatus::success());
  EXPECT_EQ(take_captured(kIoUnit), " inside  [0,3]\n");

  // A layout that cannot be parsed fails the statement with its number.
  const ParsedLayout bad = parse_layout("(1x,a9");
  EXPECT_EQ(write_layout(kIoUnit, bad, {Item("x")}, err_branch),
            IoStatus::failed(ioerr::unmatched_parens));
  // The earlier take emptied the capture, so this shows that the failed statement wrote nothing.
  EXPECT_EQ(take_captured(kIoUnit), "");
  FixedText field(10, "unchanged");
  EXPECT_EQ(write_layout_to_text(field, parse_layout("(2'x')"), {}, err_branch),
            IoStatus::failed(ioerr::non_repeatable));
  EXPECT_EQ(field.view(), "unchanged ");
}

TEST_F(LayoutStatement, FailedStatementWithoutBranchEndsTheProgram) {
  // Parsing only records the error in its result; the statement that uses the layout raises it.
  const ParsedLayout bad = parse_layout("(a,,a)");
  EXPECT_EXIT(write_layout(screen_unit, bad, {Item("x")}), ::testing::ExitedWithCode(255),
              "Error in format string\n\\? WRITE\\(UNIT=6,\\.\\.\\.");
  static const Layout kLine{"(a)"};
  EXPECT_EXIT(write_layout(77, kLine, {Item("x")}), ::testing::ExitedWithCode(255),
              "WRITE\\(UNIT=77,\\.\\.\\.");
}

// Counts the writes that reach the system and fails every one of them.
int g_write_count = 0;
ssize_t failing_write(int, const void*, std::size_t) {
  ++g_write_count;
  errno = ENOSPC;
  return -1;
}

TEST_F(LayoutStatement, StopsAtTheFirstFailedLine) {
  static const Layout kLine{"(a)"};
  g_write_count = 0;
  // Three items under "(a)" make three lines, hence three possible writes. Without this setting
  // they could be buffered together and the count would prove nothing.
  treat_stream_as_terminal(screen_unit, true);  // one write per line
  system_calls().write = failing_write;
  const IoStatus status =
      write_layout(screen_unit, kLine, {Item("a"), Item("b"), Item("c")}, err_branch);
  // Restored before the checks, since the replacement is global and would make later tests' writes
  // fail.
  reset_system_calls();
  EXPECT_EQ(status, IoStatus::failed(ENOSPC));
  EXPECT_EQ(g_write_count, 1);
}

TEST_F(LayoutStatement, WritesIntoATextField) {
  // 4 + 2 * (1 + 2) = 10 characters, exactly the length of the date field.
  static const Layout kDate{"(a4,2('-',a2))"};
  static const Layout kTime{"(2(a2,':'),a2)"};
  static const Layout kCount{"(i4)"};
  static const Layout kVersion{"(f4.1)"};
  static const Layout kHex{"(z4)"};
  FixedText date(10), time(8), four(4), wide(35, "old text");
  EXPECT_EQ(write_layout_to_text(date, kDate, {Item("2025"), Item("04"), Item("11")}),
            IoStatus::success());
  EXPECT_EQ(date.view(), "2025-04-11");
  write_layout_to_text(time, kTime, {Item("09"), Item("05"), Item("07")});
  EXPECT_EQ(time.view(), "09:05:07");
  write_layout_to_text(four, kCount, {Item(7)});
  EXPECT_EQ(four.view(), "   7");
  write_layout_to_text(four, kVersion, {Item(5.1f)});
  EXPECT_EQ(four.view(), " 5.1");
  // 4202 = 1 * 4096 + 0 * 256 + 6 * 16 + 10, which gives 106a with lower-case digits.
  write_layout_to_text(four, kHex, {Item(4202)});
  EXPECT_EQ(four.view(), "106a");
  // The rest of the field is blank.
  write_layout_to_text(wide, kCount, {Item(12)});
  EXPECT_EQ(wide.view(), "  12" + std::string(31, ' '));
}

TEST_F(LayoutStatement, LineLongerThanTheFieldIsAnError) {
  static const Layout kCount{"(i5)"};
  static const Layout kTwoLines{"(a)"};
  FixedText four(4, "keep");
  EXPECT_EQ(write_layout_to_text(four, kCount, {Item(1)}, err_branch),
            IoStatus::failed(ioerr::record_too_long));
  // i5 needs five characters and the field has four; the old text stays whole, not partly
  // overwritten.
  EXPECT_EQ(four.view(), "keep");
  // A second line does not fit a text field either.
  EXPECT_EQ(write_layout_to_text(four, kTwoLines, {Item("a"), Item("b")}, err_branch),
            IoStatus::failed(ioerr::record_too_long));
  EXPECT_EQ(four.view(), "keep");
  EXPECT_EXIT(write_layout_to_text(four, kCount, {Item(1)}), ::testing::ExitedWithCode(255),
              "Attempt to write a record longer than specified record length\n"
              "\\? WRITE\\(UNIT=INTERNAL,\\.\\.\\.");
}

TEST_F(LayoutStatement, ReadsALineIntoATextField) {
  static const Layout kWhole{"(a)"};
  static const Layout kFive{"(a5)"};
  static const Layout kSkip{"(2x,a)"};
  // Each successful read below uses up one of these six lines, so the order of the reads matters.
  // The last line has no line feed and still counts.
  connect_unit_to_text(kIoUnit, "\nyes please\nabc\nabcdefgh\n  xyz\nlast");
  FixedText one(1, "?"), eighty(80), ten(10);
  EXPECT_EQ(read_layout(kIoUnit, kWhole, one, err_branch), IoStatus::success());
  EXPECT_EQ(one.view(), " ");  // an empty line
  read_layout(kIoUnit, kWhole, one, err_branch);
  EXPECT_EQ(one.view(), "y");  // the rest of the line is dropped
  read_layout(kIoUnit, kWhole, eighty, err_branch);
  EXPECT_EQ(eighty.view(), "abc" + std::string(77, ' '));
  read_layout(kIoUnit, kFive, ten, err_branch);
  EXPECT_EQ(ten.view(), "abcde     ");
  read_layout(kIoUnit, kSkip, ten, err_branch);
  EXPECT_EQ(ten.view(), "xyz       ");
  read_layout(kIoUnit, kWhole, ten, err_branch);
  EXPECT_EQ(ten.view(), "last      ");
  // The end of the input: 10013 for an error branch, or the end branch.
  EXPECT_EQ(read_layout(kIoUnit, kWhole, ten, err_branch),
            IoStatus::failed(ioerr::past_end_of_file));
  // With both branches given, the end of input is reported as an end, not as an error.
  EXPECT_EQ(read_layout(kIoUnit, kWhole, ten, err_branch | end_branch), IoStatus::end_of_file());
  EXPECT_EQ(ten.view(), "last      ");
}

TEST_F(LayoutStatement, ReadNeedsAnADescriptor) {
  static const Layout kNumber{"(i3)"};
  connect_unit_to_text(kIoUnit, "123\n");
  FixedText field(3, "old");
  EXPECT_EQ(read_layout(kIoUnit, kNumber, field, err_branch),
            IoStatus::failed(ioerr::format_error));
  EXPECT_EQ(field.view(), "old");
}

TEST_F(LayoutStatement, ReadWithoutBranchEndsTheProgramAtTheEnd) {
  static const Layout kWhole{"(a)"};
  FixedText one(1);
  // The unit is connected inside the child, so the parent's unit table is not touched.
  EXPECT_EXIT(
      {
        connect_unit_to_text(keyboard_unit, "");
        read_layout(keyboard_unit, kWhole, one, no_branch);
      },
      ::testing::ExitedWithCode(255),
      "Attempt to read past end of file\n\\? READ\\(UNIT=5,\\.\\.\\.");
}

}  // namespace
}  // namespace kvx
