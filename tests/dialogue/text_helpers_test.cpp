/*
 * Runs textlen, integlen and path2basename through tables of inputs and expected results. A result
 * is a position counted from 1 or a length of at least 1, also for blank or empty input.
 */
#include "dialogue/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace kvx {
namespace {

struct SpanCase {
  std::string text;
  int first;
  int last;
};

// Text without a nonblank character gives its own length for both positions, 4 for four blanks,
// but 1 for the empty string.
TEST(Textlen, FindsFirstAndLastNonBlank) {
  const SpanCase cases[] = {
      {"  ab ", 3, 4}, {"    ", 4, 4}, {"x", 1, 1},    {"", 1, 1},
      {"abc", 1, 3},   {" a", 2, 2},   {"\tb ", 1, 2},  // a tab is text
  };
  for (const auto& c : cases) {
    int first = -1;
    int last = -1;
    textlen(first, last, c.text);
    EXPECT_EQ(first, c.first) << '"' << c.text << '"';
    EXPECT_EQ(last, c.last) << '"' << c.text << '"';
  }
}

// The count includes the minus sign. Just below a power of ten it can be one too high, as 7 for
// 999999, while 99999 still gives 5.
TEST(Integlen, CountsCharactersWithSinglePrecisionLogarithm) {
  const struct {
    int value;
    int count;
  } cases[] = {
      {0, 1},           {7, 1},           {-7, 2},       {10, 2},       {99, 2},
      {100, 3},         {-100, 4},        {999, 3},      {1000, 4},     {99999, 5},
      {999999, 7},      {-999999, 8},     {1000000, 7},  {9999999, 8},  {999999999, 10},
      {-999999999, 11}, {1000000000, 10}, {INT_MAX, 10}, {INT_MIN, 11}, {-1, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(integlen(c.value), c.count) << c.value;
}

TEST(Integlen, NeverBelowTheDigitsNeeded) {
  for (long long v = -2000000; v <= 2000000; v += 997) {
    const int value = static_cast<int>(v);
    EXPECT_GE(integlen(value), static_cast<int>(std::to_string(value).size())) << value;
  }
  // The loop ends after p = 10^8, so the last product, 10^9, still fits in an int.
  for (int p = 1, k = 1; k <= 9; p *= 10, ++k) {
    EXPECT_GE(integlen(p - 1), static_cast<int>(std::to_string(p - 1).size()));
    EXPECT_EQ(integlen(p), k);
  }
}

// nbase is the length of the name itself and may exceed base_length: it is 18 for a name of which
// a field of 4 keeps "very".
struct BaseCase {
  std::string path;
  std::size_t base_length;
  std::string base;  // expected field content, blank-padded
  int nbase;
};

TEST(Path2basename, KeepsLastComponent) {
  const BaseCase cases[] = {
      {"/home/geo/data/korvan_in.txt", 20, "korvan_in.txt       ", 13},
      {"korvan_in.txt      ", 13, "korvan_in.txt", 13},
      {"data/", 8, "data/   ", 5},  // the last character is not examined
      {"/", 3, "/  ", 1},
      {"   /tmp/x.txt  ", 6, "x.txt ", 5},  // leading blanks ignored
      {"a/b", 2, "b ", 1},
      {"/x", 2, "x ", 1},
      {"dir/very_long_name.txt", 4, "very", 18},  // field shorter than the name
      {"     ", 2, "  ", 1},
  };
  for (const auto& c : cases) {
    // The old content shows up in the comparison if the field is not padded with blanks to its
    // end.
    FixedText base(c.base_length, "garbage-garbage-garbage");
    int nbase = -1;
    path2basename(nbase, base, c.path);
    EXPECT_EQ(base.view(), c.base) << c.path;
    EXPECT_EQ(nbase, c.nbase) << c.path;
  }
}

}  // namespace
}  // namespace kvx
