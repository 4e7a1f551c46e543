#include "plot/output/csv_field.h"

#include <gtest/gtest.h>

namespace kvx::plot {
namespace {

TEST(CsvField, QuotedAsRfc4180AndNeverAFormula) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"two\nlines\r", "\"two\nlines\r\""},
      // Quotes at either end and side by side, each doubled.
      {"\"", "\"\"\"\""},
      {"\"a\"\"b\"", "\"\"\"a\"\"\"\"b\"\"\""},
      // What a spreadsheet would run: an apostrophe first.
      {"=1+2.txt", "'=1+2.txt"},
      {"+1.txt", "'+1.txt"},
      {"-2.txt", "'-2.txt"},
      {"@SUM(A1).txt", "'@SUM(A1).txt"},
      {"\tx", "'\tx"},
      {"\r=x", "\"'\r=x\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      // Only the first character counts.
      {"a=b", "a=b"},
      {" =x", " =x"},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace kvx::plot
