// Record numbers and counts beyond five digits on the screen: written whole,
// never as asterisks; up to 99,999 exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run_program.h"

namespace {

using kvx_test::run_program;
using kvx_test::split_lines;
using kvx_test::Workdir;
using kvx_test::write_file;

TEST(ProgramLargeFiles, RecordNumbersAndCountsAboveFiveDigitsAreWrittenWhole) {
  // 100,001 records, the 99,999th and the 100,000th bad, then a line that
  // cannot be read as the 100,002nd.
  Workdir dir;
  std::string input = "t\nn\n";
  input.reserve(100002 * 12);
  for (int n = 1; n <= 100001; ++n)
    input += (n == 99999 || n == 100000) ? "95 90 50 0\n" : "16 90 50 0\n";
  input += "1x 2 3 4\n";
  write_file(dir / "korvan_in.txt", input);
  const auto run = run_program(dir, kvx_test::kFileToFile);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = split_lines(run.out);
  for (const char* line :
       {" while reading data nb 99999", " while reading data nb 100000",
        " when trying to read 100002 th data", " Read      100001 DATA", " Converted 99999 DATA"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  for (const char* overflow : {"nb *****", "read ***** th", "***** DATA"}) {
    EXPECT_EQ(run.out.find(overflow), std::string::npos) << overflow;
  }
}

}  // namespace
