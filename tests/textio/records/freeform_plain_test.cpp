// A record read from a unit takes a short path when its line is plain
// (numbers and quoted letters separated by blanks); a read from a text always
// takes the general reader. Both must give the same outcome and the same
// values, bit for bit, for any line: random lines built from the pieces that
// change the meaning of a line (commas, slashes, repeat counts, exponents,
// doubled quotes, missing values) are read both ways. (Tabs are left out:
// a unit turns them into blanks as it reads a line, a text keeps them.)
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textio/records/freeform.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

constexpr int kPlainUnit = 40;

struct Values {
  float reals[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
  FixedText texts[2] = {FixedText(1, "?"), FixedText(3, "???")};
  IoStatus status;

  bool operator==(const Values& o) const {
    for (int i = 0; i < 4; ++i)
      if (std::bit_cast<std::uint32_t>(reals[i]) != std::bit_cast<std::uint32_t>(o.reals[i]))
        return false;
    return texts[0].view() == o.texts[0].view() && texts[1].view() == o.texts[1].view() &&
           status.kind == o.status.kind && status.number == o.status.number;
  }
};

std::string show(const Values& v) {
  std::string s;
  for (float r : v.reals) s += std::to_string(r) + " ";
  s += "[" + std::string(v.texts[0].view()) + "][" + std::string(v.texts[1].view()) + "] ";
  s += std::to_string(static_cast<int>(v.status.kind)) + "/" + std::to_string(v.status.number);
  return s;
}

// Reads the line as a record of the given shape, from a unit or from the text.
Values read(const std::string& line, bool letters, bool from_unit) {
  Values v;
  const std::vector<ReadItem> items =
      letters ? std::vector<ReadItem>{v.reals[0], v.texts[0], v.reals[1], v.texts[1]}
              : std::vector<ReadItem>{v.reals[0], v.reals[1], v.reals[2], v.reals[3]};
  const unsigned branches = err_branch | end_branch;
  if (from_unit) {
    connect_unit_to_text(kPlainUnit, line + "\n");
    v.status = read_free(kPlainUnit, items, branches);
  } else {
    v.status = read_free_text(line, items, branches);
  }
  return v;
}

void expect_same(const std::string& line, int& reported) {
  for (bool letters : {false, true}) {
    const Values fast = read(line, letters, true);
    const Values general = read(line, letters, false);
    if (fast == general) continue;
    if (reported++ < 20) {
      ADD_FAILURE() << (letters ? "letters" : "numbers") << " [" << line
                    << "]\n  unit: " << show(fast) << "\n  text: " << show(general);
    }
  }
}

TEST(FreeformPlainLine, SameAsTheGeneralReader) {
  const std::vector<std::string> lines = {
      "19.2 59.9 36.9 109.5",
      "16.0 'E'  50 'N'",
      "-.5 3. 0 7",
      "  1\t2   3 4   ",
      "1 2 3 4 5 6",
      "1 2 3",
      "",
      "16,180,,200",
      "2*45 0 90",
      "1e3 2 3 4",
      "1 2 3 4*",
      "16 'E'x 50 'N'",
      "16 'it''s' 50 'N'",
      "16 '' 50 \"N\"",
      "30 /",
      "1 2 3 4 /",
      "- 1 2 3",
      ". 1 2 3",
      "+.5 -0 -0.0 0.",
      "1.2.3 4 5 6",
      "16 E 50 N",
      "0.0000000000000000000000001 1 2 3",
      "12345678901234567890 1 2 3",
      "9007199254740993 1 2 3",
      "16 'E 50 'N'",
      "nan inf -inf 1",
      "1 'toolong' 2 'ab'",
      // The plain reader stops its scans at a NUL: one inside the line is
      // part of a token, as for the general reader.
      std::string("1 2 3 4\0x", 9),
      std::string("1 2\0 3 4", 9),
      std::string("1 2 3 \0", 8),
      std::string("16 'E\0' 50 'N'", 15),
  };
  int reported = 0;
  for (const std::string& line : lines) expect_same(line, reported);
  reset_unit_table();
}

TEST(FreeformPlainLine, RandomLines) {
  const char* pieces[] = {"0",  "1",  "5",  "9",    ".",   "-",   "+",  " ",  " ", " ",
                          ",",  "/",  "*",  "e",    "d",   "'",   "''", "\"", "E", "N",
                          "12", "3.", ".7", "45.5", "'S'", "'A'", "00", "x"};
  const std::string nul(1, '\0');
  std::mt19937 random(20250411);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 14);
  int reported = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string line;
    for (int n = length(random); n > 0; --n) {
      const std::size_t k = piece(random);
      line += k == 0 && n % 5 == 0 ? nul : std::string(pieces[k]);  // now and then a NUL
    }
    expect_same(line, reported);
  }
  reset_unit_table();
}

}  // namespace
}  // namespace kvx
