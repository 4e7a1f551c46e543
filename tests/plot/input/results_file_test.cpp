#include "plot/input/results_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_support.h"

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::plane;
using kvx_test::rejected;
using kvx_test::results_text;
using kvx_test::TempDir;
using kvx_test::write_file;

TEST(ResultsFile, ReadsTitleAndRecords) {
  TempDir dir;
  write_file(dir / "r.txt",
             results_text("Quarry north wall", {plane(283.5, 50.8), rejected(), plane(0.0, 90.0),
                                                plane(360.0, 0.0), plane(10.0, -90.0)}));
  ResultsFile file((dir / "r.txt").string());
  EXPECT_EQ(file.title(), "Quarry north wall");
  ResultRecord r;
  ASSERT_TRUE(file.next(r));
  EXPECT_TRUE(r.converted);
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.strike, 283.5f);
  EXPECT_EQ(r.dip, 50.8f);
  ASSERT_TRUE(file.next(r));
  EXPECT_FALSE(r.converted);
  EXPECT_EQ(r.number, 2);
  ASSERT_TRUE(file.next(r));
  EXPECT_EQ(r.number, 3);
  EXPECT_EQ(r.strike, 0.0f);
  EXPECT_EQ(r.dip, 90.0f);
  // A strike just under 360 is written 360.0 and read as such.
  ASSERT_TRUE(file.next(r));
  EXPECT_EQ(r.strike, 360.0f);
  // korvandelix writes dip -90.0 for a plane within a hair of vertical whose
  // arctangent rounded past 90 degrees: read as the vertical plane it is.
  ASSERT_TRUE(file.next(r));
  EXPECT_TRUE(r.converted);
  EXPECT_EQ(r.strike, 10.0f);
  EXPECT_EQ(r.dip, 90.0f);
  EXPECT_FALSE(file.next(r));
}

// An apostrophe of the title is written doubled between its quotes; read
// back as one.
TEST(ResultsFile, TitleWithApostrophes) {
  const struct {
    const char* written;
    const char* title;
  } cases[] = {
      {"Jones'' wall", "Jones' wall"}, {"''", "'"},   {"''''", "''"},
      {"it''s ''x''", "it's 'x'"},     {"'' ", "' "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "r.txt", results_text(c.written, {plane(10.0, 20.0)}));
    ResultsFile file((dir / "r.txt").string());
    EXPECT_EQ(file.title(), c.title) << c.written;
  }
}

// The alphanumerical format, carriage returns, a last line without a line
// feed, a blank line, a missing comment column: all as korvandelix would take
// them.
TEST(ResultsFile, LineRules) {
  TempDir dir;
  write_file(dir / "r.txt",
             "' '\tinput file = keyboard   korvandelix_5.1   x   Run on 2026-12-16 at 10:00:00\r\n"
             "'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'\r\n"
             "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8\t \r\n"
             "\n"
             "  16.0\t'W'\t 200.0\t'A'\t 200.0\t  17.0");
  ResultsFile file((dir / "r.txt").string());
  EXPECT_EQ(file.title(), "");
  ResultRecord r;
  ASSERT_TRUE(file.next(r));
  EXPECT_EQ(r.strike, 283.5f);
  ASSERT_TRUE(file.next(r));
  EXPECT_EQ(r.number, 2);
  EXPECT_EQ(r.line, 5);
  EXPECT_EQ(r.strike, 200.0f);
  EXPECT_EQ(r.dip, 17.0f);
  EXPECT_FALSE(file.next(r));
}

// Each fault names the file and the line.
TEST(ResultsFile, FaultsNameFileAndLine) {
  const std::string header = results_text("t", {});
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", ":0: empty file"},
      {"16 'E' 50 'N'\n", ":1: not a results file"},
      {"'t'\tinput file = x\n", ":1: the column-name line is missing"},
      {"'t'\tinput file = x\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n",
       ":2: not the column-name line"},
      {header + "  16.0 'E' 50.0 'N' 283.5 50.8\n", ":3: not a result line: 1 tab-separated"},
      {header + "  16.0\t'E'\t  50.0\t'N'\t 283.5\t      \t \n", ":3: the dip column (6th) is not"},
      {header + "  16.0\t'E'\t  50.0\t'N'\t  abc\t  50.8\t \n",
       ":3: the strike column (5th) is not"},
      {header + "  16.0\t'E'\t  50.0\t'N'\t  10.0\t  91.0\t \n",
       ":3: the dip column (6th) is outside"},
      {header + "  16.0\t'E'\t  50.0\t'N'\t  10.0\t -45.0\t \n",
       ":3: the dip column (6th) is outside"},
      {header + "  16.0\t'E'\t  50.0\t'N'\t 28325\t  50.5\t \n",
       ":3: the strike column (5th) is outside"},
      {header + "  16.0\t'E'\t  50.0\t'N'\t  -0.1\t  50.5\t \n",
       ":3: the strike column (5th) is outside"},
      {header + results_text("t", {plane(10, 10)}).substr(header.size()) + "  1\t2\t3\n",
       ":4: not a result line: 3"},
      {header + std::string(3 << 20, 'x'), ":3: a line longer than 1 MiB"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string name = (dir / "r.txt").string();
    write_file(name, c.text);
    try {
      ResultsFile file(name);
      ResultRecord r;
      while (file.next(r)) {
      }
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const ResultsError& e) {
      EXPECT_EQ(std::string(e.what()).find(name + c.message), 0u) << e.what();
    }
  }
}

TEST(ResultsFile, ValuesKorvandelixCouldNotComputeAreSkipped) {
  TempDir dir;
  write_file(dir / "r.txt",
             results_text("t", {}) + "  16.0\t'E'\t  50.0\t'N'\t   NaN\t   NaN\t \n");
  ResultsFile file((dir / "r.txt").string());
  ResultRecord r;
  ASSERT_TRUE(file.next(r));
  EXPECT_FALSE(r.converted);
}

TEST(ResultsFile, MissingFile) {
  EXPECT_THROW(ResultsFile("/nonexistent/folder/r.txt"), ResultsError);
}

// A line of 1 MiB (1,048,576 bytes before its line feed) is read, one byte
// more is refused, wherever the line starts in the reader's blocks: as the
// title line, or as a record after short records that move its start.
TEST(ResultsFile, LineLimitIsExactWhereverTheLineStarts) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  const std::string header = results_text("t", {});
  const std::string record = results_text("t", {plane(10, 20)}).substr(header.size());
  for (const std::size_t before : {0u, 1u, 1000u, 1700u, 3000u}) {
    for (const std::size_t length : {kLimit, kLimit + 1}) {
      std::string text = header;
      for (std::size_t k = 0; k < before; ++k) text += record;
      // A record whose comment fills the line to `length` bytes.
      std::string line = record.substr(0, record.size() - 1);
      line += std::string(length - line.size(), 'c');
      text += line + "\n" + record;
      TempDir dir;
      write_file(dir / "r.txt", text);
      ResultsFile file((dir / "r.txt").string());
      ResultRecord r;
      std::size_t read = 0;
      try {
        while (file.next(r)) ++read;
        EXPECT_EQ(length, kLimit) << before;
        EXPECT_EQ(read, before + 2) << before;
      } catch (const ResultsError& e) {
        EXPECT_EQ(length, kLimit + 1) << before;
        EXPECT_NE(std::string(e.what()).find(":" + std::to_string(before + 3) +
                                             ": a line longer than 1 MiB"),
                  std::string::npos)
            << e.what();
      }
    }
  }
  // The title line too.
  for (const std::size_t length : {kLimit, kLimit + 1}) {
    std::string title_line = header.substr(0, header.find('\n'));
    const std::size_t quote = title_line.find("'\t");
    title_line.insert(quote, length - title_line.size(), 'T');
    TempDir dir;
    write_file(dir / "r.txt", title_line + header.substr(header.find('\n')) + record);
    if (length == kLimit) {
      ResultsFile file((dir / "r.txt").string());
      EXPECT_EQ(file.title().size(), title_line.find("'\t") - 1);
    } else {
      EXPECT_THROW(ResultsFile((dir / "r.txt").string()), ResultsError);
    }
  }
}

}  // namespace
}  // namespace kvx::plot
