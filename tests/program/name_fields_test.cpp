// The names of the input and output files are held in fields of 50
// characters: a file whose name is longer is opened by its whole name, and
// the output header and the closing lines show its first 50 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

using kvx_test::Workdir;

TEST(NameFields, NamesLongerThanFiftyCharactersShowTheirFirstFifty) {
  Workdir dir;
  const std::string in = std::string(56, 'i') + ".txt";
  const std::string out = std::string(56, 'o') + ".txt";
  kvx_test::write_file(dir / in, "'Walls'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n16 90 50 0\n");
  // Return at the head, file input and its name, numerical format, file
  // output and its name.
  const kvx_test::RunResult r = kvx_test::run_program(dir, "\n1\n" + in + "\n2\n1\n" + out + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" input  file " + in.substr(0, 50) + " closed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" output file " + out.substr(0, 50) + " closed"), std::string::npos);
  const std::vector<std::string> lines = kvx_test::split_lines(kvx_test::read_file(dir / out));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\tinput file = " + in.substr(0, 50) + "   "), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[2], "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t ");
}

}  // namespace
