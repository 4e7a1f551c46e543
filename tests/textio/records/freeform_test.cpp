#include "textio/records/freeform.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textio/units/units.h"

namespace kvx {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kUnset = -1.0f;  // what an item holds before the read
constexpr unsigned kBoth = err_branch | end_branch;

const IoStatus kOk = IoStatus::success();
const IoStatus kEnd = IoStatus::end_of_file();
const IoStatus kBad = IoStatus::failed(ioerr::illegal_numeric);

// Equal bit for bit, except that any two NaNs of the same sign are equal.
testing::AssertionResult SameFloat(const char* a_expr, const char* b_expr, float a, float b) {
  const bool same = (std::isnan(a) && std::isnan(b))
                        ? std::signbit(a) == std::signbit(b)
                        : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  if (same) return testing::AssertionSuccess();
  char text[128];
  std::snprintf(text, sizeof text, "%a (%.9g) vs %a (%.9g)", static_cast<double>(a),
                static_cast<double>(a), static_cast<double>(b), static_cast<double>(b));
  return testing::AssertionFailure() << a_expr << " and " << b_expr << " differ: " << text;
}
#define EXPECT_SAME_FLOAT(a, b) EXPECT_PRED_FORMAT2(SameFloat, a, b)

// ---------------------------------------------------------------------------
// One real item.

struct RealCase {
  const char* token;
  std::optional<float> value;  // nothing: error 10016
};

TEST(FreeformReal, TokensAndTheirValues) {
  const RealCase cases[] = {
      {"16", 16.0f},
      {"+5", 5.0f},
      {"-.5", -0.5f},
      {"5.", 5.0f},
      {"1.5e1", 15.0f},
      {"1.5E+1", 15.0f},
      {"2d2", 200.0f},
      {"2D-1", 0.2f},
      {"1.5-3", 0x1.89374cp-10f},  // sign alone starts the exponent: 1.5e-3
      {"1.5+2", 150.0f},
      {"1.5-", 1.5f},  // exponent without digits is 0
      {"7e", 7.0f},
      {"7q9", 7.0f},  // exponent after Q is not applied
      {"1.5Q-3", 1.5f},
      {".", 0.0f},
      {"E", 0.0f},
      {"-E5", -0.0f},
      {"-0", -0.0f},
      {"-", -0.0f},
      {"000123.4500", 123.45f},
      {"0.1000000000000000000000000000000000001", 0.1f},
      // Rounded to double first: lands on the midpoint of two floats, which
      // rounds to even (a direct rounding would give 0x1.000002p+0).
      {"1.0000000596046447753906258", 1.0f},
      {"1e-45", 0x1p-149f},
      {"3.4028235e38", 0x1.fffffep+127f},
      {"1e39", kInf},  // beyond single precision
      {"-1e39", -kInf},
      {"1e400", kInf},  // beyond double precision
      {"-1e400", -kInf},
      {"1e-400", 0.0f},
      {"-1e-400", -0.0f},
      {"1e99999999999999999999", kInf},
      {"North", kNaN},  // special words: rest not examined
      {"n", kNaN},
      {"-nonsense", -kNaN},
      {"Inf", kInf},
      {"-i", -kInf},
      {"+Infinity", kInf},
      {"3O", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e5e3", std::nullopt},
      {"1e+-5", std::nullopt},
      {"1-5-3", std::nullopt},
      {"1e5.0", std::nullopt},
      {"1.5-3.", std::nullopt},
      {"--1", -0.0f},  // a sign alone starts the exponent, even of no digits
      {"+++1", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"1**2", std::nullopt},  // 1* is a repeat count, *2 the value
      {"'5'", std::nullopt},   // quotes are not special for a number
      {"\"5\"", std::nullopt},
      {"East", std::nullopt},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.token);
    float value = kUnset;
    const IoStatus status = read_free_text(c.token, {value}, err_branch);
    if (c.value) {
      EXPECT_EQ(status, kOk);
      EXPECT_SAME_FLOAT(value, *c.value);
    } else {
      EXPECT_EQ(status, kBad);
      EXPECT_SAME_FLOAT(value, kUnset);
    }
  }
}

TEST(FreeformReal, VeryLongMantissas) {
  const std::string zeros(400, '0');
  const struct {
    std::string token;
    float value;
  } cases[] = {
      {"1" + zeros, kInf},           {"-1" + zeros, -kInf},
      {"0." + zeros + "1", 0.0f},    {"0." + zeros.substr(1) + "1e400", 1.0f},
      {"1" + zeros + "e-400", 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    float value = kUnset;
    EXPECT_EQ(read_free_text(c.token, {value}, err_branch), kOk);
    EXPECT_SAME_FLOAT(value, c.value);
  }
}

// Every finite float written with nine significant digits reads back as
// itself, in the three exponent forms.
TEST(FreeformReal, NineDigitsRoundTrip) {
  std::mt19937 random(20250411);
  for (int i = 0; i < 200000; ++i) {
    const float original = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(original)) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(original));
    float value = kUnset;
    ASSERT_EQ(read_free_text(text, {value}, err_branch), kOk) << text;
    ASSERT_PRED_FORMAT2(SameFloat, value, original) << text;

    std::snprintf(text, sizeof text, "%.8E", static_cast<double>(original));
    std::string other = text;
    const std::size_t e = other.find('E');
    other[e] = (i % 2 == 0) ? 'D' : 'd';
    if (i % 3 == 0 && other[e + 1] == '-') other.erase(e, 1);  // 1.5-3 form
    value = kUnset;
    ASSERT_EQ(read_free_text(other, {value}, err_branch), kOk) << other;
    ASSERT_PRED_FORMAT2(SameFloat, value, original) << other;
  }
}

// ---------------------------------------------------------------------------
// One integer item.

struct IntegerCase {
  const char* token;
  std::optional<std::int32_t> value;  // nothing: error 10016
};

TEST(FreeformInteger, TokensAndTheirValues) {
  const IntegerCase cases[] = {
      {"12", 12},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"xyz", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"12a", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"'12'", std::nullopt},
      {"Inf", std::nullopt},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.token);
    std::int32_t value = -99;
    const IoStatus status = read_free_text(c.token, {value}, err_branch);
    if (c.value) {
      EXPECT_EQ(status, kOk);
      EXPECT_EQ(value, *c.value);
    } else {
      EXPECT_EQ(status, kBad);
      EXPECT_EQ(value, -99);
    }
  }
}

// The answer to a numeric prompt: a 20-character text read into an integer,
// with an error branch only.
TEST(FreeformInteger, PromptAnswers) {
  const struct {
    std::string answer;
    IoStatus status;
    std::int32_t value;
  } cases[] = {
      {fit("12", 20), kOk, 12},
      {fit("  12", 20), kOk, 12},
      {fit("xyz", 20), kBad, -99},
      {fit(",", 20), kOk, -99},  // null value
      {fit("/", 20), kOk, -99},  // slash
      {fit("3 4", 20), kOk, 3},  // the rest is lost
      {fit("", 20), IoStatus::failed(ioerr::past_end_of_file), -99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.answer + "]");
    std::int32_t value = -99;
    EXPECT_EQ(read_free_text(c.answer, {value}, err_branch), c.status);
    EXPECT_EQ(value, c.value);
  }
}

// ---------------------------------------------------------------------------
// Records of four reals from a single line.

struct RecordCase {
  const char* line;
  IoStatus status;
  std::array<float, 4> values;  // kUnset: left unchanged
};

TEST(FreeformRecord, FourRealsFromOneLine) {
  const float u = kUnset;
  const RecordCase cases[] = {
      {"16 180 0 200", kOk, {16, 180, 0, 200}},
      {"16 180 0 200 999", kOk, {16, 180, 0, 200}},
      {"16,180,0,200", kOk, {16, 180, 0, 200}},
      {"16 , 180 ,0,  200", kOk, {16, 180, 0, 200}},
      {"  16    180\t0 \t 200  ", kOk, {16, 180, 0, 200}},
      {"30,,60,90", kOk, {30, u, 60, 90}},
      {",30,60,90", kOk, {u, 30, 60, 90}},
      {"30 ,, 60 90", kOk, {30, u, 60, 90}},
      {"30 / 5 6", kOk, {30, u, u, u}},
      {"30/5", kOk, {30, u, u, u}},
      {"30,/", kOk, {30, u, u, u}},
      {"/", kOk, {u, u, u, u}},
      {"1 2 3 4/", kOk, {1, 2, 3, 4}},
      {"2*45 0 90", kOk, {45, 45, 0, 90}},
      {"4*7", kOk, {7, 7, 7, 7}},
      {"9*7 8", kOk, {7, 7, 7, 7}},
      {"1*5 2*6.5 1", kOk, {5, 6.5f, 6.5f, 1}},
      {"2* 5 6", kOk, {u, u, 5, 6}},
      {"2*,5,6", kOk, {u, u, 5, 6}},
      {"1 2*/", kOk, {1, u, u, u}},
      {"2*3/ 9 9", kOk, {3, 3, u, u}},
      {"0*5 1 2 3", kBad, {u, u, u, u}},
      {"2*x 1 2", kBad, {u, u, u, u}},
      {"1 2 3O 4", kBad, {1, 2, u, u}},
      {"1 2 'E' 4", kBad, {1, 2, u, u}},
      {"30 60", kEnd, {30, 60, u, u}},
      {"1 2 3,", kEnd, {1, 2, 3, u}},
      {"", kEnd, {u, u, u, u}},
      {"   ", kEnd, {u, u, u, u}},
      {",", kEnd, {u, u, u, u}},
      {"2*", kEnd, {u, u, u, u}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(std::string("[") + c.line + "]");
    std::array<float, 4> v{u, u, u, u};
    EXPECT_EQ(read_free_text(c.line, {v[0], v[1], v[2], v[3]}, kBoth), c.status);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_SAME_FLOAT(v[i], c.values[i]) << "item " << i;
  }
}

// A record in the alphanumerical format: real, character, real, character.
TEST(FreeformRecord, AlphanumericalRecords) {
  const char* const lines[] = {
      "16 'E' 50 'N'",     "16,E,50,N",     "16 East 50 North",
      "16 \"E\" 50 \"N\"", "16,'E',50,'N'", "16 'E'  ,  50 'N' 'S'",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    float dip1 = kUnset;
    float dip2 = kUnset;
    FixedText dir1(1, "?");
    FixedText dir2(1, "?");
    EXPECT_EQ(read_free_text(line, {dip1, dir1, dip2, dir2}, kBoth), kOk);
    EXPECT_SAME_FLOAT(dip1, 16.0f);
    EXPECT_EQ(dir1.view(), "E");
    EXPECT_SAME_FLOAT(dip2, 50.0f);
    EXPECT_EQ(dir2.view(), "N");
  }
}

// A direction letter where a number belongs gives not-a-number, no error.
TEST(FreeformRecord, LetterForANumberIsNotANumber) {
  std::array<float, 4> v{kUnset, kUnset, kUnset, kUnset};
  EXPECT_EQ(read_free_text("16 North 50 n", {v[0], v[1], v[2], v[3]}, kBoth), kOk);
  EXPECT_SAME_FLOAT(v[0], 16.0f);
  EXPECT_TRUE(std::isnan(v[1]));
  EXPECT_SAME_FLOAT(v[2], 50.0f);
  EXPECT_TRUE(std::isnan(v[3]));
}

// ---------------------------------------------------------------------------
// Text items.

struct TextCase {
  const char* line;
  std::size_t length;
  const char* value;  // the field after the read, before padding
};

TEST(FreeformText, QuotedAndUnquotedValues) {
  const TextCase cases[] = {
      {"Fault data site A", 40, "Fault"},
      {"'Fault data site A'", 40, "Fault data site A"},
      {"\"Fault, data / site A\"", 40, "Fault, data / site A"},
      {"'it''s'", 6, "it's  "},
      {"\"say \"\"hi\"\"\"", 10, "say \"hi\" "},
      {"\"it's\"", 4, "it's"},
      {"'say \"hi\"'", 8, "say \"hi\""},
      {"''''", 2, "' "},
      {"''", 3, "   "},
      {"'' x", 3, "   "},
      {"East", 1, "E"},
      {"'East'", 1, "E"},
      {"MiXed", 5, "MiXed"},
      {"abcdefgh", 4, "abcd"},
      {"a*b", 4, "a*b "},
      {"12", 3, "12 "},
      {"x/y", 3, "x  "},
      {"a,b", 3, "a  "},
      {"\t 'ab' ", 3, "ab "},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.line);
    FixedText field(c.length, std::string(c.length, '?'));
    EXPECT_EQ(read_free_text(c.line, {field}, kBoth), kOk);
    EXPECT_EQ(field.view(), fit(c.value, c.length));
  }
}

TEST(FreeformText, RepeatedAndMixedItems) {
  FixedText a(3, "???");
  FixedText b(3, "???");
  float x = kUnset;
  std::int32_t n = -99;
  EXPECT_EQ(read_free_text("2*'a b' 1.5 -3", {a, b, x, n}, kBoth), kOk);
  EXPECT_EQ(a.view(), "a b");
  EXPECT_EQ(b.view(), "a b");
  EXPECT_SAME_FLOAT(x, 1.5f);
  EXPECT_EQ(n, -3);

  // A quoted value repeated onto a number is not a number.
  a = "???";
  x = kUnset;
  EXPECT_EQ(read_free_text("2*'5'", {a, x}, kBoth), kBad);
  EXPECT_EQ(a.view(), "5  ");
  EXPECT_SAME_FLOAT(x, kUnset);

  // The same unquoted value suits both kinds.
  a = "???";
  EXPECT_EQ(read_free_text("2*5", {a, x}, kBoth), kOk);
  EXPECT_EQ(a.view(), "5  ");
  EXPECT_SAME_FLOAT(x, 5.0f);
}

TEST(FreeformText, UnclosedQuoteInATextIsAFailureNotTheEnd) {
  FixedText field(5, "?????");
  EXPECT_EQ(read_free_text("'abc", {field}, kBoth), IoStatus::failed(ioerr::past_end_of_file));
  EXPECT_EQ(field.view(), "?????");
}

// ---------------------------------------------------------------------------
// Reads from a unit: statements, lines and their ends.

class FreeformUnit : public testing::Test {
 protected:
  static constexpr int kUnit = 25;
  void SetUp() override { reset_unit_table(); }
  void TearDown() override { reset_unit_table(); }

  // Reads four reals; the values start as kUnset.
  IoStatus read4(std::array<float, 4>& v) {
    v = {kUnset, kUnset, kUnset, kUnset};
    return read_free(kUnit, {v[0], v[1], v[2], v[3]}, kBoth);
  }
};

struct UnitCase {
  const char* file;
  IoStatus status;
  std::array<float, 4> values;
};

TEST_F(FreeformUnit, ValuesOverSeveralLines) {
  const float u = kUnset;
  const UnitCase cases[] = {
      {"16 180\n0 200\n", kOk, {16, 180, 0, 200}},
      {"16\n\n\n180 0\n   \n200", kOk, {16, 180, 0, 200}},
      {"16 180,\n0 200\n", kOk, {16, 180, 0, 200}},
      // A comma opening a line after a value that ended the previous line
      // belongs to that value ...
      {"30\n,60,0,90\n", kOk, {30, 60, 0, 90}},
      {"30   \n,60,0,90\n", kOk, {30, 60, 0, 90}},
      {"30\n\n  ,60,0,90\n", kOk, {30, 60, 0, 90}},
      // ... one after a value that ended at its own comma is a null value.
      {"30,\n,60,0\n", kOk, {30, u, 60, 0}},
      {"30\n,,60,0\n", kOk, {30, u, 60, 0}},
      {"2*\n,5 6\n", kOk, {u, u, 5, 6}},
      {"30 60\n/\n", kOk, {30, 60, u, u}},
      {"16\t180\t0\t200\n", kOk, {16, 180, 0, 200}},
      {"16 180\r\n0 200\r\n", kOk, {16, 180, 0, 200}},
      {"30 60\n", kEnd, {30, 60, u, u}},
      {"30 60", kEnd, {30, 60, u, u}},
      {"30 60\n\n\n", kEnd, {30, 60, u, u}},
      {"", kEnd, {u, u, u, u}},
      {"1 2\n3 x\n4\n", kBad, {1, 2, 3, u}},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.file);
    connect_unit_to_text(kUnit, c.file);
    std::array<float, 4> v{};
    EXPECT_EQ(read4(v), c.status);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_SAME_FLOAT(v[i], c.values[i]) << "item " << i;
  }
}

TEST_F(FreeformUnit, EachStatementStartsOnANewLine) {
  connect_unit_to_text(kUnit,
                       "16 180 0 200 999\n"  // 999 is lost
                       "1 / 7 7 7\n"         // the slash ends the statement
                       "1 2\n3 4 5\n"        // 5 is lost
                       "9 x\n"               // an error: the rest of the line is lost
                       "6 7 8 9\n"
                       "5 5\n");  // cut short by the end of the file
  std::array<float, 4> v{};
  const float u = kUnset;
  const struct {
    IoStatus status;
    std::array<float, 4> values;
  } expected[] = {
      {kOk, {16, 180, 0, 200}}, {kOk, {1, u, u, u}},  {kOk, {1, 2, 3, 4}},  {kBad, {9, u, u, u}},
      {kOk, {6, 7, 8, 9}},      {kEnd, {5, 5, u, u}}, {kEnd, {u, u, u, u}},
  };
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(read4(v), expected[k].status);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_SAME_FLOAT(v[i], expected[k].values[i]) << "item " << i;
  }
}

TEST_F(FreeformUnit, QuotedTextOverLineEnds) {
  const struct {
    const char* file;
    IoStatus status;
    const char* value;
  } cases[] = {
      {"'ab\ncd'\n", kOk, "abcd    "},
      {"'ab\n\n  cd'\n", kOk, "ab  cd  "},
      {"'ab''\n'\n", kOk, "ab'     "},
      {"\n\n'it''s\n here'", kOk, "it's her"},
      // A quote the end of the file finds open: the text ran away, which is
      // a failure of the statement, not the end of the data.
      {"'ab\ncd\n", IoStatus::failed(ioerr::past_end_of_file), "????????"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    connect_unit_to_text(kUnit, c.file);
    FixedText field(8, "????????");
    EXPECT_EQ(read_free(kUnit, {field}, kBoth), c.status);
    EXPECT_EQ(field.view(), c.value);
  }
  // A quoted text is bounded as a line is: one that runs on past the limit
  // fails before the end of the file.
  std::string file = "'";
  const std::string mib_line(1u << 20, 'x');
  for (std::size_t i = 0; i <= (max_line_length >> 20); ++i) file += mib_line + "\n";
  connect_unit_to_text(kUnit, file + "'\n");
  FixedText field(8, "????????");
  EXPECT_EQ(read_free(kUnit, {field}, kBoth), IoStatus::failed(ioerr::line_too_long));
}

// The header and the records of an input file, as the program reads them.
TEST_F(FreeformUnit, InputFileWithHeader) {
  connect_unit_to_text(kUnit,
                       "'Fault data site A'\n"
                       "dipa1\tdipdir1\tdipa2\tdipdir2\tstrike\tdip\tcomment\n"
                       "16\t'E'\t50\t'N'\t100.5\t20.1\tok\n"
                       "20 'W'\n 35 'S'\n");
  FixedText title(40);
  FixedText column(1);
  EXPECT_EQ(read_free(kUnit, {title}, err_branch), kOk);
  EXPECT_EQ(title.trimmed(), "Fault data site A");
  EXPECT_EQ(read_free(kUnit, {column}, err_branch), kOk);
  EXPECT_EQ(column.view(), "d");

  float dip1 = kUnset;
  float dip2 = kUnset;
  FixedText dir1(1);
  FixedText dir2(1);
  EXPECT_EQ(read_free(kUnit, {dip1, dir1, dip2, dir2}, kBoth), kOk);
  EXPECT_EQ(std::string(dir1.view()) + std::string(dir2.view()), "EN");
  EXPECT_SAME_FLOAT(dip1, 16.0f);
  EXPECT_SAME_FLOAT(dip2, 50.0f);
  EXPECT_EQ(read_free(kUnit, {dip1, dir1, dip2, dir2}, kBoth), kOk);
  EXPECT_EQ(std::string(dir1.view()) + std::string(dir2.view()), "WS");
  EXPECT_SAME_FLOAT(dip1, 20.0f);
  EXPECT_SAME_FLOAT(dip2, 35.0f);
  EXPECT_EQ(read_free(kUnit, {dip1, dir1, dip2, dir2}, kBoth), kEnd);
  // A header read has no end-of-file branch.
  EXPECT_EQ(read_free(kUnit, {title}, err_branch), IoStatus::failed(ioerr::past_end_of_file));
}

TEST_F(FreeformUnit, FailureOfTheUnitIsPassedOn) {
  float x = kUnset;
  EXPECT_EQ(read_free(42, {x}, kBoth), IoStatus::failed(EBADF));
  EXPECT_SAME_FLOAT(x, kUnset);
}

// ---------------------------------------------------------------------------
// An outcome without a branch ends the program.

TEST(FreeformDeathTest, UnhandledOutcomesEndTheProgram) {
  std::int32_t n = 0;
  EXPECT_EXIT(read_free_text("xyz", {n}, no_branch), testing::ExitedWithCode(255),
              "Illegal character in numeric input\n\\? READ\\(UNIT=INTERNAL,\\.\\.\\.");
  EXPECT_EXIT(read_free_text(" ", {n}, no_branch), testing::ExitedWithCode(255),
              "Attempt to read past end of file\n\\? READ\\(UNIT=INTERNAL,\\.\\.\\.");
}

}  // namespace
}  // namespace kvx
