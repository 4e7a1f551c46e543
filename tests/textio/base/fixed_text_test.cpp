// Fixed-length texts: the span of the non-blank characters and the trimmed
// text, on short texts and on texts long enough to be scanned in words.
#include "textio/base/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(FixedText, SpanAndTrimmedText) {
  struct Case {
    std::string text;
    int first, last;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", 1, 1, ""},
      {"x", 1, 1, "x"},
      {" ", 1, 1, " "},
      {"    ", 4, 4, " "},
      {"  ab ", 3, 4, "ab"},
      {"a b", 1, 3, "a b"},
      {"\tx\t", 1, 3, "\tx\t"},  // only the blank is blank
      {blanks(55), 55, 55, " "},
      {blanks(64), 64, 64, " "},
      {"horizontal plane" + blanks(39), 1, 16, "horizontal plane"},
      {blanks(17) + "z", 18, 18, "z"},
      {"z" + blanks(17), 1, 1, "z"},
      {blanks(9) + "ab" + blanks(23), 10, 11, "ab"},
      {blanks(8) + "q" + blanks(8), 9, 9, "q"},
      {blanks(7) + "x" + blanks(16) + "y" + blanks(7), 8, 25, "x" + blanks(16) + "y"},
  };
  for (const Case& c : cases) {
    const TextSpan s = text_span(c.text);
    EXPECT_EQ(s.first, c.first) << "[" << c.text << "]";
    EXPECT_EQ(s.last, c.last) << "[" << c.text << "]";
    EXPECT_EQ(trimmed(c.text), c.trimmed) << "[" << c.text << "]";
  }
}

// Every place of one non-blank character in texts of every length up to 64
// (the text is looked at eight characters at a time).
TEST(FixedText, EveryPlaceOfOneCharacter) {
  for (std::size_t n = 1; n <= 64; ++n) {
    for (std::size_t at = 0; at < n; ++at) {
      std::string text = blanks(n);
      text[at] = '#';
      const TextSpan s = text_span(text);
      EXPECT_EQ(s.first, static_cast<int>(at) + 1) << n << " " << at;
      EXPECT_EQ(s.last, static_cast<int>(at) + 1) << n << " " << at;
      EXPECT_EQ(trimmed(text), "#") << n << " " << at;
    }
  }
}

TEST(FixedText, AssignCutsOrPads) {
  FixedText field(5, "abc");
  EXPECT_EQ(field.view(), "abc  ");
  field = "abcdefg";
  EXPECT_EQ(field.view(), "abcde");
  field = "";
  EXPECT_EQ(field.view(), blanks(5));
  EXPECT_EQ(field.trimmed(), " ");
  EXPECT_EQ(fit("xy", 4), "xy  ");
  EXPECT_EQ(fit("xyz", 2), "xy");
}

}  // namespace
}  // namespace kvx

namespace kvx {
namespace {

// A field given an empty value knows it is blank until its characters are
// reached: every way of changing them afterwards shows in the trimmed text,
// and blanking it again blanks it.
TEST(FixedText, BlankUntilItsCharactersAreChanged) {
  FixedText t(6, "");
  EXPECT_EQ(t.trimmed(), " ");
  t.span()[2] = 'x';
  EXPECT_EQ(t.trimmed(), "x");
  t = "";
  EXPECT_EQ(t.view(), "      ");
  t[5] = 'y';
  EXPECT_EQ(t.trimmed(), "y");
  EXPECT_EQ(t.view(), "     y");
  t = "";
  t = "";  // again: still blank
  EXPECT_EQ(t.view(), "      ");
  FixedText copy = t;
  copy.span()[0] = 'z';
  EXPECT_EQ(copy.trimmed(), "z");
  EXPECT_EQ(t.trimmed(), " ");
  t = copy;  // an assignment of another field's text
  EXPECT_EQ(t.trimmed(), "z");
  EXPECT_EQ(FixedText(0, "").trimmed(), "");
}

}  // namespace
}  // namespace kvx
