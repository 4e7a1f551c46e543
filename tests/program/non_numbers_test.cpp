// Values that are not numbers (NaN, infinities, numbers beyond the float
// range) in records of both formats, through the real program: each such
// record is rejected with the error of that value, counted as read but not
// converted, and its result line reads back with the same result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

using kvx_test::read_file;
using kvx_test::run_program;
using kvx_test::split_lines;
using kvx_test::Workdir;
using kvx_test::write_file;

// One row of a table: a record and what its result line must show.
struct NonNumberRecord {
  const char* text;    // the record as typed in the file
  const char* values;  // the first four columns of its result line, tabs as '|'
  // Null marks a record that converts; otherwise this is the whole text after the last tab.
  const char* comment;
};

const char* const kFirstDip = "error: 1st app dip out of [0,90]";
const char* const kSecondDip = "error: 2nd app dip out of [0,90]";
const char* const kStrike = "error: strike is not a finite number";
const char* const kFirstDirection = "error: 1st direction is not a finite number";
const char* const kSecondDirection = "error: 2nd direction is not a finite number";

// 1e39 and -1e308 lie beyond the float range and show as INF and -INF. Two rows have more than one
// fault and fix the order of the checks: a bad strike is reported before a bad first dip, and so
// is a wrong direction letter. The valid last row shows that the run goes on after the rejected
// ones.
const NonNumberRecord kAlphanumerical[] = {
    {"nan 'E' 50 'N'", "   NaN|'E'|  50.0|'N'", kFirstDip},
    {"inf 'E' 50 'N'", "   INF|'E'|  50.0|'N'", kFirstDip},
    {"16 'E' NaN 'N'", "  16.0|'E'|   NaN|'N'", kSecondDip},
    {"16 'W' inf 'A'", "  16.0|'W'|   INF|'A'", kStrike},
    {"16 'W' -1e308 'A'", "  16.0|'W'|  -INF|'A'", kStrike},
    {"16 'W' 1e39 'A'", "  16.0|'W'|   INF|'A'", kStrike},
    {"nan 'W' nan 'A'", "   NaN|'W'|   NaN|'A'", kStrike},
    {"nan 'X' 50 'N'", "   NaN|'X'|  50.0|'N'", "error: 1st direction should be E,W,N,S"},
    {"16 'E' 50 'N'", "  16.0|'E'|  50.0|'N'", nullptr},
};

// The second dip decides what the fourth value is: with 50 an infinite value is a bad 2nd
// direction, with 0 it is a bad strike. In the row with 95 the first dip is out of range too, yet
// the direction is the error reported.
const NonNumberRecord kNumerical[] = {
    {"16 90 50 1e308", "  16.0|  90.0|  50.0|   INF", kSecondDirection},
    {"nan 90 50 0", "   NaN|  90.0|  50.0|   0.0", kFirstDip},
    {"16 nan 50 0", "  16.0|   NaN|  50.0|   0.0", kFirstDirection},
    {"16 Infinity 50 0", "  16.0|   INF|  50.0|   0.0", kFirstDirection},
    {"95 -inf 0 200", "  95.0|  -INF|   0.0| 200.0", kFirstDirection},
    {"16 90 0 inf", "  16.0|  90.0|   0.0|   INF", kStrike},
    {"16 90 0 -1e39", "  16.0|  90.0|   0.0|  -INF", kStrike},
    {"16 90 nan 0", "  16.0|  90.0|   NaN|   0.0", kSecondDip},
    {"16 90 50 0", "  16.0|  90.0|  50.0|   0.0", nullptr},
};

std::string with_tabs(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\t');
  return text;
}

// Whole lines are compared, padding included.
bool screen_has(const std::string& screen, const std::string& line) {
  const auto lines = split_lines(screen);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Converts all records in one run, checks each result line and the counts, then feeds the output
// file to a second run. The format is the menu answer, "1" for letters and "2" for numbers, and
// must suit the records.
void run_table(const char* format, const std::vector<NonNumberRecord>& records) {
  Workdir dir;
  std::string input = "'not numbers'\nnames\n";
  for (const NonNumberRecord& r : records) input += std::string(r.text) + "\n";
  write_file(dir / "korvan_in.txt", input);
  const auto first = run_program(dir, std::string("\n1\n\n") + format + "\n1\nfirst.txt\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto lines = split_lines(read_file(dir / "first.txt"));
  // A rejected record still gets its line, so record i stands at lines[i + 2], after the two
  // header lines.
  ASSERT_EQ(lines.size(), records.size() + 2);
  std::size_t converted = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const NonNumberRecord& r = records[i];
    SCOPED_TRACE(r.text);
    const std::string& line = lines[i + 2];
    EXPECT_TRUE(line.starts_with(with_tabs(r.values) + "\t")) << line;
    if (r.comment != nullptr) {
      // Strike and dip are six blanks each when there is no result.
      EXPECT_EQ(line, with_tabs(r.values) + "\t      \t      \t" + r.comment);
    } else {
      ++converted;
      // Every row without a comment must describe the plane of 16 towards E and 50 towards N, as
      // this one result is expected for all of them.
      EXPECT_TRUE(line.ends_with("\t 283.5\t  50.8\t ")) << line;
    }
  }
  // Counts are right-aligned in five places, so the blanks in the texts below fit one-digit counts
  // only; a tenth record in a table would need one blank less.
  const std::string read = std::to_string(records.size()), conv = std::to_string(converted);
  EXPECT_TRUE(screen_has(first.out, " Read          " + read + " DATA"));
  EXPECT_TRUE(screen_has(first.out, " Converted     " + conv + " DATA"));

  // The result lines read back as input give the same lines.
  const auto second =
      run_program(dir, std::string("\n1\nfirst.txt\n") + format + "\n1\nsecond.txt\n");
  ASSERT_EQ(second.status, 0) << second.err;
  const auto again = split_lines(read_file(dir / "second.txt"));
  ASSERT_EQ(again.size(), lines.size());
  // Skips the header, whose first line names another input file. NaN, INF and -INF as written must
  // be read again as the same values.
  for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(again[i], lines[i]);
}

TEST(ProgramNonNumbers, AlphanumericalRecordsAreRejectedAndReadBack) {
  run_table("1", {std::begin(kAlphanumerical), std::end(kAlphanumerical)});
}

TEST(ProgramNonNumbers, NumericalRecordsAreRejectedAndReadBack) {
  run_table("2", {std::begin(kNumerical), std::end(kNumerical)});
}

// The frame lines must follow each other without a gap, which is why a search for the sequence is
// used. The header lines are not numbered as data, so the bad record is number 2.
TEST(ProgramNonNumbers, TheErrorFrameNamesTheValue) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", "t\nn\n16 90 50 0\n16 -inf 0 200\n");
  const auto run = run_program(dir, "\n1\n\n2\n1\n\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = split_lines(run.out);
  const std::vector<std::string> frame = {
      " while reading data nb     2",
      " 1st dip direction is not a finite number",
      " 1st dip dir =    -INF",
      " ===> NO CONVERSION",
  };
  const auto at = std::search(lines.begin(), lines.end(), frame.begin(), frame.end());
  EXPECT_NE(at, lines.end()) << run.out;
}

}  // namespace
