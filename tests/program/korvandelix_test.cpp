// End-to-end runs of the program: answers piped in, output and files checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

using kvx_test::masked;
using kvx_test::read_file;
using kvx_test::run_program;
using kvx_test::split_lines;
using kvx_test::Workdir;
using kvx_test::write_file;

// Answers: Return at the program head, then the menus and file choices.
constexpr const char* head = "\n";

// Compares whole lines, so the leading blank and the padding before a number must match as well;
// finding the text inside a longer line is not enough.
bool has_line(const std::string& text, const std::string& line) {
  const auto lines = split_lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Counts lines equal to the whole text, for messages that come once per rejected record.
std::size_t count_lines(const std::string& text, const std::string& line) {
  const auto lines = split_lines(text);
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Second header line of an output file; with keyboard input and screen output it also closes the
// RESULTS frame above each result.
const std::string column_names =
    "'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'";

// The header's first line with the machine's system text masked.
std::string header_line(const std::string& title, const std::string& input) {
  // Matches only text that has gone through masked(), which puts in SYSTEM and the date pattern.
  // The title is set between quotes as given, so a caller must double its apostrophes first.
  return "'" + title + "'\tinput file = " + input +
         "   korvandelix_5.1   SYSTEM   Run on YYYY-MM-DD at HH:MM:SS";
}

// The answers after the head choose file input, keep korvan_in.txt, choose the numerical format
// and file output, and keep korvan_out.txt.
TEST(Program, FileInFileOutNumerical) {
  Workdir dir;
  write_file(dir / "korvan_in.txt",
             "'Fault data'\n'dipa1' 'x'\n16 90 50 0\n16 180 0 200\n45 90 45 0\n20 10 30 190\n");
  const auto run = run_program(dir, std::string(head) + "1\n\n2\n1\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto out = split_lines(masked(read_file(dir / "korvan_out.txt")));
  // In the second record the dip of 0 makes 200 the strike. The plane dips to the left of it, so
  // the strike is turned by 180 to 20, and the fourth column shows 20.0 as well. In the last
  // record 10 and 190 are equal modulo 180, so strike and dip stay blank.
  const std::vector<std::string> expected = {
      header_line("Fault data", "korvan_in.txt"),
      column_names,
      "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t ",
      "  16.0\t 180.0\t   0.0\t  20.0\t  20.0\t  40.0\toutput strike = input strike + 180",
      "  45.0\t  90.0\t  45.0\t   0.0\t 315.0\t  54.7\t ",
      "  20.0\t  10.0\t  30.0\t 190.0\t      \t      \t"
      "error: same dip direction [modulo 180], early detection",
  };
  EXPECT_EQ(out, expected);
  // The rejected fourth record counts as read but not as converted, hence 4 and 3.
  EXPECT_TRUE(has_line(run.out, " Read          4 DATA"));
  EXPECT_TRUE(has_line(run.out, " Converted     3 DATA"));
  EXPECT_TRUE(has_line(run.out, " input  file korvan_in.txt closed"));
  EXPECT_TRUE(has_line(run.out, " output file korvan_out.txt closed"));
}

// An unquoted title ends at its first blank, so only Site7 reaches the header. With 'A' the second
// number is a strike: 16 towards W (270) and strike 200 give tan(dip) = tan(16) / sin(70), which
// is 17.0. The vertical plane keeps 180.0 in its input column while its result strike is written
// as 0.0.
TEST(Program, FileInFileOutAlphanumerical) {
  Workdir dir;
  write_file(dir / "site.txt",
             "Site7 rest-is-lost\nnames\n16 'E' 50 'N'\n16 'W' 200 'A'\n20 'X' 30 'N'\n"
             "90 'E' 180 'A'\n");
  const auto run = run_program(dir, std::string(head) + "1\nsite.txt\n1\n1\nres.txt\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto out = split_lines(masked(read_file(dir / "res.txt")));
  const std::vector<std::string> expected = {
      header_line("Site7", "site.txt"),
      column_names,
      "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8\t ",
      "  16.0\t'W'\t 200.0\t'A'\t 200.0\t  17.0\t ",
      "  20.0\t'X'\t  30.0\t'N'\t      \t      \terror: 1st direction should be E,W,N,S",
      "  90.0\t'E'\t 180.0\t'A'\t   0.0\t  90.0\tvertical plane",
  };
  EXPECT_EQ(out, expected);
}

// At the prompt before each record, Return goes on to the record and y ends the input. With
// neither file in use there is no header to write and no file to report as closed.
TEST(Program, KeyboardInScreenOutShowsResultsBlocksAndNoHeader) {
  Workdir dir;
  const auto run =
      run_program(dir, std::string(head) + "2\n\n2\n2\n\n16 90 50 0\n\n45 90 45 0\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string screen = masked(run.out);
  EXPECT_EQ(screen.find("WRITING OUTPUT HEADER"), std::string::npos);
  EXPECT_EQ(screen.find("input file ="), std::string::npos);
  const std::string block =
      " -------------------------------------------\n RESULTS\n"
      " -------------------------------------------\n" +
      column_names + "\n";
  // The frame and the result are searched as one string, so each result must follow directly on
  // its own frame and column names.
  EXPECT_NE(screen.find(block + "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t \n"),
            std::string::npos);
  EXPECT_NE(screen.find(block + "  45.0\t  90.0\t  45.0\t   0.0\t 315.0\t  54.7\t \n"),
            std::string::npos);
  EXPECT_TRUE(has_line(screen, " Read          2 DATA"));
  EXPECT_TRUE(has_line(screen, " Converted     2 DATA"));
  EXPECT_EQ(screen.find("closed"), std::string::npos);
}

// The strike of 200 is reset, and that warning waits for a Return of its own. The empty answer
// after the record serves the warning, and the y after it ends the input.
TEST(Program, KeyboardInFileOutWritesTypedTitleAndKeyboardAsInput) {
  Workdir dir;
  const auto run =
      run_program(dir, std::string(head) + "2\nMy site\n2\n1\nout.txt\n\n16 180 0 200\n\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto out = split_lines(masked(read_file(dir / "out.txt")));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], header_line("My site", "keyboard"));
  EXPECT_EQ(out[2],
            "  16.0\t 180.0\t   0.0\t  20.0\t  20.0\t  40.0\toutput strike = input strike + 180");
  EXPECT_TRUE(has_line(run.out, " output file out.txt closed"));
}

// Return at the title question gives the title "keyboard input"; y before the first record leaves
// a file of just the two header lines.
TEST(Program, KeyboardDefaultTitle) {
  Workdir dir;
  const auto run = run_program(dir, std::string(head) + "2\n\n2\n1\nout.txt\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto out = split_lines(masked(read_file(dir / "out.txt")));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], header_line("keyboard input", "keyboard"));
}

// Screen output takes the file's header when the input is a file; the RESULTS frames belong to
// typed records.
TEST(Program, FileInScreenOutWritesHeaderWithoutResultsBlocks) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", "title\nnames\n10 0 10 90\n");
  const auto run = run_program(dir, std::string(head) + "1\n\n2\n2\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string screen = masked(run.out);
  EXPECT_NE(screen.find(header_line("title", "korvan_in.txt") + "\n" + column_names + "\n"),
            std::string::npos);
  EXPECT_TRUE(has_line(screen, "  10.0\t   0.0\t  10.0\t  90.0\t 315.0\t  14.0\t "));
  EXPECT_EQ(screen.find(" RESULTS"), std::string::npos);
}

// End of file right after the two header lines is a normal end: both counts are 0, and the output
// file is still created with its own two header lines.
TEST(Program, HeaderOnlyFileGivesZeroCounts) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", "'only a header'\nnames\n");
  const auto run = run_program(dir, std::string(head) + "1\n\n1\n1\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, " Read          0 DATA"));
  EXPECT_TRUE(has_line(run.out, " Converted     0 DATA"));
  EXPECT_TRUE(has_line(run.out, " input  file korvan_in.txt closed"));
  EXPECT_TRUE(has_line(run.out, " output file korvan_out.txt closed"));
  EXPECT_EQ(split_lines(read_file(dir / "korvan_out.txt")).size(), 2u);
}

TEST(Program, EndInputAtOnceGivesZeroCounts) {
  Workdir dir;
  const auto run = run_program(dir, std::string(head) + "2\n\n1\n2\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, " Read          0 DATA"));
  EXPECT_TRUE(has_line(run.out, " Converted     0 DATA"));
}

// The record that cannot be read is not counted, and the good fourth record after it is not
// reached. The output file therefore has 2 header lines and 2 results, and the status stays 0.
TEST(Program, UnreadableThirdRecordEndsTheLoopAndKeepsEarlierResults) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", "t\nn\n16 90 50 0\n45 90 45 0\n1x 2 3 4\n10 0 10 90\n");
  const auto run = run_program(dir, std::string(head) + "1\n\n2\n1\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, " when trying to read     3 th data"));
  EXPECT_TRUE(has_line(run.out, " Read          2 DATA"));
  EXPECT_TRUE(has_line(run.out, " Converted     2 DATA"));
  EXPECT_EQ(split_lines(read_file(dir / "korvan_out.txt")).size(), 4u);
}

// A failed read at the keyboard also ends the loop with status 0. The answers stop after the bad
// record, as no further question follows it.
TEST(Program, LetterForANumberAtTheKeyboardIsAReadFailure) {
  Workdir dir;
  const auto run = run_program(dir, std::string(head) + "2\n\n2\n2\n\nx 90 50 0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, " when trying to read     1 th data"));
  EXPECT_TRUE(has_line(run.out, " Read          0 DATA"));
}

// The header needs two lines, and this file has one. The run goes to its closing before the format
// menu, so the answers end with the file name and no output file is mentioned.
TEST(Program, UnreadableHeaderSkipsToTheClosing) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", "just one line\n");
  const auto run = run_program(dir, std::string(head) + "1\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, " when trying to read header"));
  EXPECT_EQ(run.out.find("DATA FORMAT:"), std::string::npos);
  EXPECT_TRUE(has_line(run.out, " Read          0 DATA"));
  EXPECT_TRUE(has_line(run.out, " Converted     0 DATA"));
  EXPECT_TRUE(has_line(run.out, " input  file korvan_in.txt closed"));
  EXPECT_EQ(run.out.find("output file"), std::string::npos);
}

// The end of the answers at a Return wait lets the run go on, unlike at a menu, where it ends with
// status 255. All 5 records get a result line, 4 of them with an error, so the file has 7 lines.
TEST(Program, BadRecordsFinishWhenThePipedAnswersHaveEnded) {
  Workdir dir;
  write_file(dir / "korvan_in.txt",
             "t\nn\n20 'e' 30 'N'\n20 'E' 30 'W'\n16 'E' 50 'N'\n95 'X' 30 'Q'\n16 'E' 90 'A'\n");
  // No answers are left for the Return waits of the error frames.
  const auto run = run_program(dir, std::string(head) + "1\n\n1\n1\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(count_lines(run.out, " ===> NO CONVERSION"), 4u);
  EXPECT_TRUE(has_line(run.out, " Read          5 DATA"));
  EXPECT_TRUE(has_line(run.out, " Converted     1 DATA"));
  const auto out = split_lines(read_file(dir / "korvan_out.txt"));
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[2],
            "  20.0\t'e'\t  30.0\t'N'\t      \t      \terror: 1st direction should be E,W,N,S");
  EXPECT_EQ(out[6],
            "  16.0\t'E'\t  90.0\t'A'\t      \t      \t"
            "error: same dip direction [modulo 180], late detection");
}

// A title as it stands in a file: between quotes, each apostrophe doubled.
std::string quoted_title(const std::string& title) {
  // For example, Jones' becomes 'Jones''', where the last quote closes the title.
  std::string out = "'";
  for (const char c : title) {
    out += c;
    if (c == '\'') out += c;
  }
  return out + "'";
}

// The first output file is the input of a second run, so a result line must be readable as a
// record: its first four columns are the values, and the results behind them do not disturb the
// reading.
TEST(Program, OutputFileReadsBackWithTheSameResultLines) {
  // Titles with apostrophes (one at the end) read back as they were written.
  for (const std::string title : {"round trip", "Jones'", "it's Ann's 'site'"})
    for (const char* format : {"1", "2"}) {
      SCOPED_TRACE(title + " " + format);
      Workdir dir;
      const std::string records =
          std::string(format) == "1"
              ? "16 'E' 50 'N'\n16 'W' 200 'A'\n30 'E' 60 'S'\n20 'E' 95 'N'\n"
                "16 '''' 50 'N'\n"
              : "16 90 50 0\n16 180 0 200\n30 0 0 90\n95 0 10 90\n";
      write_file(dir / "korvan_in.txt", quoted_title(title) + "\nnames\n" + records);
      const std::string answers = std::string(head) + "1\n\n" + format + "\n1\n";
      auto first = run_program(dir, answers + "first.txt\n");
      ASSERT_EQ(first.status, 0) << first.err;
      auto second =
          run_program(dir, std::string(head) + "1\nfirst.txt\n" + format + "\n1\nsecond.txt\n");
      ASSERT_EQ(second.status, 0) << second.err;
      auto a = split_lines(read_file(dir / "first.txt"));
      auto b = split_lines(read_file(dir / "second.txt"));
      // One line per record, rejected ones included, after the two header lines.
      ASSERT_EQ(a.size(),
                2 + static_cast<std::size_t>(std::count(records.begin(), records.end(), '\n')));
      ASSERT_EQ(b.size(), a.size());
      if (std::string(format) == "1") {
        // A letter that is an apostrophe is written doubled between its quotes.
        EXPECT_EQ(
            a.back(),
            "  16.0\t''''\t  50.0\t'N'\t      \t      \terror: 1st direction should be E,W,N,S");
      }
      const std::string written = quoted_title(title);
      // header_line adds the outer quotes itself, so they are cut off here; the doubled
      // apostrophes inside stay.
      EXPECT_EQ(masked(a[0]), header_line(written.substr(1, written.size() - 2), "korvan_in.txt"));
      EXPECT_EQ(masked(b[0]), header_line(written.substr(1, written.size() - 2), "first.txt"));
      // A numerical record whose strike was reset reads back with the reset strike,
      // which has the dip to its right: same values, no reset comment.
      const std::string reset = "output strike = input strike + 180";
      // Starts after the first line, which names a different input file in each run.
      for (std::size_t i = 1; i < a.size(); ++i) {
        std::string expected = a[i];
        if (std::string(format) == "2" && expected.ends_with(reset)) {
          // An empty comment is written as a single blank, so the reset text gives way to one
          // blank and not to nothing.
          expected.replace(expected.size() - reset.size(), reset.size(), " ");
        }
        EXPECT_EQ(b[i], expected);
      }
    }
}

// The only answer is used up at the head, so the input menu is shown and its read meets the end of
// the answers.
TEST(Program, EndOfAnswersAtAMenuEndsWithStatus255) {
  Workdir dir;
  const auto run = run_program(dir, head);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err,
            "? Input/Output Run-Time Error:\n? Attempt to read past end of file\n"
            "? READ(UNIT=5,...\n");
  EXPECT_TRUE(has_line(run.out, " INPUT IS FROM:"));
}

// With no answers at all, the wait for Return at the head already ends the run in the same way.
TEST(Program, EndOfAnswersAtTheHeadEndsWithStatus255) {
  Workdir dir;
  const auto run = run_program(dir, "");
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.err.find("? READ(UNIT=5,...\n"), std::string::npos);
}

}  // namespace

// Whole transcripts: every line the user sees, with only the machine- and
// clock-dependent parts masked.
namespace {

// The expected text comes from the source tree and is compared whole, so a change to any screen
// text needs the same change in these files.
std::string golden(const std::string& name) {
  return read_file(kvx_test::source_dir() / "tests/program/golden" / name);
}

// The second record brings the strike warning and the third an error, and each takes an extra
// Return. That is why two empty answers stand between the second and third records, and one before
// the y.
TEST(ProgramTranscript, KeyboardNumericalRun) {
  Workdir dir;
  const auto run = run_program(dir, std::string(head) +
                                        "2\n\n2\n2\n\n16 90 50 0\n\n16 180 0 200\n\n\n"
                                        "20 10 30 190\n\ny\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(masked(run.out), golden("keyboard_numerical.txt"));
}

// The input is the example file of the source tree, so an edit of that example also changes both
// expected texts.
TEST(ProgramTranscript, FileAlphanumericalRun) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", read_file(kvx_test::source_dir() / "examples/korvan_in.txt"));
  const auto run = run_program(dir, std::string(head) + "1\n\n1\n1\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(masked(run.out), golden("file_alphanumerical.txt"));
  EXPECT_EQ(masked(read_file(dir / "korvan_out.txt")), golden("file_alphanumerical_out.txt"));
}

}  // namespace
