// The fast reader of korvandelix's fixed result columns against the general
// one: wherever the fast reader takes a line, the general reader must give
// the same split bit for bit; the lines korvandelix writes must be the fast
// reader's; and any other line is left to the general reader untouched.
#include "plot/input/result_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kvx::plot {
namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The two splits differ: what differs, or empty.
std::string difference(const ResultLine& a, const ResultLine& b) {
  if (a.columns != b.columns) return "columns";
  const MeasuredValues& m = a.measured;
  const MeasuredValues& n = b.measured;
  if (m.readable != n.readable || m.format != n.format) return "readable or format";
  if (bits(m.dipa1) != bits(n.dipa1) || bits(m.azimuth1) != bits(n.azimuth1) ||
      bits(m.dipa2) != bits(n.dipa2) || bits(m.azimuth2) != bits(n.azimuth2)) {
    return "measured values";
  }
  if (m.letter1 != n.letter1 || m.letter2 != n.letter2) return "letters";
  if (a.strike_column != b.strike_column || a.dip_column != b.dip_column) return "column kinds";
  if (bits(a.strike) != bits(b.strike) || bits(a.dip) != bits(b.dip)) return "strike or dip";
  if (a.comment.data() != b.comment.data() || a.comment.size() != b.comment.size()) {
    return "comment";
  }
  return "";
}

// Reads the line both ways; returns whether the fast reader took it.
bool compare(const std::string& line, int& reported) {
  ResultLine general;
  read_result_line(line, general);
  ResultLine fast;
  fast.columns = 99;
  fast.comment = "untouched";
  if (!read_fixed_result_line(line, fast)) {
    if (fast.columns != 99 || fast.comment != "untouched") {
      if (reported++ < 20) ADD_FAILURE() << "refused but changed: [" << line << "]";
    }
    return false;
  }
  const std::string what = difference(fast, general);
  if (!what.empty() && reported++ < 20) ADD_FAILURE() << what << " differ: [" << line << "]";
  return true;
}

TEST(ResultLine, KorvandelixLinesTakeTheFastReader) {
  const char* const lines[] = {
      "  19.2\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t ",
      "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8\t ",
      "  16.0\t'W'\t 200.0\t'A'\t 200.0\t  17.0\t ",
      "  20.0\t'X'\t  30.0\t'N'\t      \t      \terror: letter X",
      "  95.5\t  10.0\t   0.0\t  20.0\t      \t      \terror: dip > 90",
      "  -5.0\t  -0.0\t1000.0\t 359.9\t 360.0\t  -0.0\t ",
      "   0.0\t'S'\t   0.0\t'W'\t   0.0\t   0.0\t",
      // Other widths and forms of plain decimals.
      "16\t90\t50\t0\t283.5\t50.8\t ",
      "16.25\t.5\t5.\t0007.5\t  1.125\t 2\tx",
  };
  int reported = 0;
  for (const char* line : lines) EXPECT_TRUE(compare(line, reported)) << line;
}

TEST(ResultLine, OtherLinesAreLeftToTheGeneralReader) {
  const char* const lines[] = {
      "******\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t ",
      "  16.0\t'E'\t  50.0\t'N'\t   NaN\t   NaN\t ",
      "  16.0\t'E'\t  50.0\t'N'\t  -Inf\t  50.8\t ",
      "  16.0\t''''\t  50.0\t'N'\t      \t      \terror",
      "  16.0\t'\t'\t  50.0\t'N'\t 283.5\t  50.8\t ",
      "  16.0\t 'E'\t  50.0\t'N'\t 283.5\t  50.8\t ",
      "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8",
      "  16.0\t'E'\t  50.0\t'N'\t 283.5",
      "  16,0\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t ",
      "  1e1 \t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t ",
      "  16.0\t  59.9\t  36.9\t 109.5\t +33.1\t  37.7\t ",
      "  16.0\t  59.9\t  36.9\t 109.5\t  33.1 \t  37.7\t ",
      "  16.0\t  59.9\t  36.9\t 109.5\t  2*45\t  37.7\t ",
      "     .\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t ",
      "  16.0\t'E'\t'N'\t'N'\t  33.1\t  37.7\t ",
      "  16.0\t  90.0\t  50.0\t'N'\t  33.1\t  37.7\t ",
      "1234567890123456789\t1\t2\t3\t4\t5\t ",
      "",
      "\t\t\t\t\t\t",
  };
  int reported = 0;
  for (const char* line : lines) EXPECT_FALSE(compare(line, reported)) << line;
}

// Random lines of the pieces that change a line's meaning: numbers of both
// forms and others, letters, quotes, blanks, commas, slashes, asterisks,
// exponents, words, tabs in and out of their places.
TEST(ResultLine, RandomLinesReadAlike) {
  const char* const pieces[] = {
      "  16.0", " 283.5", "   0.0", "  -0.0", "1000.0",  "  -5.5", "9999.9", "******",
      "   NaN", "  -Inf", "'E'",    "'A'",    "'X'",     "''''",   "' '",    "'\t'",
      "\t",     "\t",     "\t",     "\t",     " ",       "      ", ",",      "/",
      "*",      "2*",     "e3",     "1",      "-",       ".",      "5.",     ".5",
      "00",     "+",      "'",      "x",      "error: ", "\r",
  };
  std::mt19937 random(20270102);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 16);
  // Lines of korvandelix's columns with one piece changed, and lines of
  // pieces alone.
  const std::vector<std::string> good = {"  19.2", "\t",     "  59.9", "\t",     "  36.9",
                                         "\t",     " 109.5", "\t",     "  33.1", "\t",
                                         "  37.7", "\t",     " "};
  const std::vector<std::string> alpha = {"  16.0", "\t",  "'E'",  "\t",    "  50.0",
                                          "\t",     "'N'", "\t",   "     ", "\t",
                                          "      ", "\t",  "error"};
  std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
  int reported = 0;
  int fast = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string line;
    if (i % 2 == 0) {
      std::vector<std::string> parts = i % 4 == 0 ? good : alpha;
      parts[where(random)] = pieces[piece(random)];
      if (i % 8 == 0) parts[where(random)] = pieces[piece(random)];
      for (const std::string& p : parts) line += p;
    } else {
      for (int n = length(random); n > 0; --n) line += pieces[piece(random)];
    }
    fast += compare(line, reported) ? 1 : 0;
  }
  // The fast reader took a good share of them, so both were compared.
  EXPECT_GT(fast, 10000);
}

}  // namespace
}  // namespace kvx::plot
