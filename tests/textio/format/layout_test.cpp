// Layout strings: parsing and the lines an output statement builds.
#include "textio/format/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace kvx {
namespace {

// Layouts written in the program are checked while it is compiled.
static_assert(check_layout("(1x,a)") == 0);
// Blanks within a descriptor don't count and a comma may be left out between two descriptors, so
// "i 1a1" reads as i1 followed by a1.
static_assert(check_layout("(1x,a9,i 1,a1,i 1a1)") == 0);
// A count can't stand directly before a literal; the repeated form needs a group, as in 2('x').
static_assert(check_layout("(2'x')") == ioerr::non_repeatable);
static_assert(check_layout("(a") == ioerr::unmatched_parens);

// Items refuse types that would slip in by conversion.
static_assert(!std::is_constructible_v<Item, double>);
// A char would otherwise be taken as the integer of its character code, and a bool as 0 or 1;
// logical values have to be wrapped in Logical.
static_assert(!std::is_constructible_v<Item, char>);
static_assert(!std::is_constructible_v<Item, bool>);
// Integer items are 32 bits wide, so a long long could lose its upper half on the way in.
static_assert(!std::is_constructible_v<Item, long long>);

// The lines of one statement with a layout parsed at run time.
std::string lines(std::string_view layout, std::vector<Item> items) {
  // The result holds an error number and an optional layout, and the layout is present only when
  // the error is 0.
  ParsedLayout parsed = parse_layout(layout);
  EXPECT_EQ(parsed.error, 0) << layout;
  // EXPECT_EQ records a failure but carries on, so this return keeps an empty optional from being
  // dereferenced below.
  if (parsed.error != 0) return "<parse error>";
  // Starting from a filled string makes each comparison also prove that format_layout replaces the
  // old contents instead of appending to them.
  std::string out = "stale text";
  format_layout(out, *parsed.layout, items);
  return out;
}

// n must not be negative: the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

struct WalkCase {
  const char* layout;
  std::vector<Item> items;
  // Holds the whole output, with a newline after each line, the last one included.
  std::string expected;
};

TEST(LayoutWalk, BuildsTheLinesOfAStatement) {
  // Two rows traced. In "(2(a,1(i1)),'-',2(2(i1)))" the first pass takes eight of the eleven items
  // and gives a1b2-3456; the three left resume at the last outer group, without the dash, and the
  // walk stops at its fourth i1, giving 789. In "(a,2('x'))" item b is still unused after axx, so
  // a second line starts at the group; that pass writes xx but finds no data descriptor, so the
  // statement ends with b never written. Without that rule the walk would repeat forever.
  const std::vector<WalkCase> cases = {
      // One blank, then the item; a second item starts a second line.
      {"(1x,a)", {"DIP"}, " DIP\n"},
      {"(1x,a)", {"DIP", "DIP"}, " DIP\n DIP\n"},
      {"(1x,a)", {""}, " \n"},
      // The walk stops at the next data descriptor once the items are used.
      {"(3(1x,a))", {"x"}, " x\n"},
      {"(3(1x,a))", {}, "\n"},
      {"(2a)", {"x", "y", "z"}, "xy\nz\n"},
      // Literals and skips after the last item are still written.
      {"(1x, '@', a23, 1x, a20,  4x, '@')",
       {"MAIN PROGRAM:", "korvandelix"},
       " @" + blanks(10) + "MAIN PROGRAM: " + blanks(9) + "korvandelix" + blanks(4) + "@\n"},
      // Layouts without data descriptors write their literals once.
      {"(1x, 50('@'))", {}, " " + std::string(50, '@') + "\n"},
      {"(1x, '@',48(' '), '@')", {}, " @" + blanks(48) + "@\n"},
      {"(1x,1('@'),49('='))", {}, " @" + std::string(49, '=') + "\n"},
      {"()", {}, "\n"},
      {"('hi')", {"ignored"}, "hi\n"},
      // A final skip adds no blanks; an empty item reaches its column.
      {"(1x,a,3x)", {"a"}, " a\n"},
      {"(a,3x,a)", {"a", ""}, "a   \n"},
      {"(a,3x,a,2x)", {"a", ""}, "a   \n"},
      // Literals: '' inside is one quote; four quotes in a row write one.
      {"('it''s',1x,a)", {"ok"}, "it's ok\n"},
      {"('''',a,'''')", {"dip"}, "'dip'\n"},
      {"(7('''',a,'''',a1))",
       {"dipa1", "\t", "dipdir1", "\t", "dipa2", "\t", "dipdir2", "\t", "strike", "\t", "dip", "\t",
        "comment"},
       "'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'\n"},
      {"(a4,2('-',a2))", {"2025", "04", "11"}, "2025-04-11\n"},
      {"(2(a2,':'),a2)", {"09", "05", "07"}, "09:05:07\n"},
      // Reversion: to the last group directly inside the outer parentheses,
      // with its full repeat count, else to the start.
      {"(5(1x,a))", {"1", "2", "3", "4", "5", "6", "7"}, " 1 2 3 4 5\n 6 7\n"},
      {"(a,2(1x,i1))", {"a", 1, 2, 3, 4, 5}, "a 1 2\n 3 4\n 5\n"},
      {"(2(i1),a,'|')", {1, 2, "x", 3, 4, "y"}, "12x|\n34y|\n"},
      {"(a,i1)", {"a", 1, "b", 2}, "a1\nb2\n"},
      {"(2(a,1(i1)),'-',2(2(i1)))", {"a", 1, "b", 2, 3, 4, 5, 6, 7, 8, 9}, "a1b2-3456\n789\n"},
      // A reverted pass that takes no item ends the statement.
      {"(a,2('x'))", {"a", "b"}, "axx\nxx\n"},
      // The run-time interval line of the integer prompt.
      {"(1x,a9,i 1,a1,i 1a1)", {"inside  [", 0, ",", 3, "]"}, " inside  [0,3]\n"},
  };
  for (const WalkCase& c : cases) EXPECT_EQ(lines(c.layout, c.items), c.expected) << c.layout;
}

TEST(LayoutWalk, RunTimeLayoutWithBlanksEqualsItsPlainForm) {
  // The -5 needs two columns but meets an i1, so it shows as one asterisk; the comparisons
  // therefore cover an overflowing field too.
  const std::vector<Item> items = {"outside [", -5, ",", 7, "]"};
  EXPECT_EQ(lines("(1x,a9,i 1,a1,i 1a1)", items), lines("(1x,a9,i1,a1,i1,a1)", items));
  // Upper case, blanks anywhere between the characters, a missing comma and text after the closing
  // parenthesis all leave the result unchanged.
  EXPECT_EQ(lines(" ( 1 X , A 9 , I 1 , a 1 , i1A1 )   trailing", items),
            lines("(1x,a9,i1,a1,i1,a1)", items));
}

TEST(LayoutWalk, LayoutKnownInAdvance) {
  static const Layout kLine{"(1x,a,1x,i5,1x,a)"};
  std::string out;
  // The text keeps its five trailing blanks because a plain a takes the item's full length. With
  // the 1x and the three blanks that i5 puts before 12, nine blanks separate Read from the number.
  format_layout(out, kLine, std::vector<Item>{"Read     ", 12, "DATA"});
  EXPECT_EQ(out, " Read         12 DATA\n");
  EXPECT_EQ(kLine.text(), "(1x,a,1x,i5,1x,a)");
}

// One item per layout; the expected text leaves out the newline, which the loop adds.
struct FieldCase {
  const char* layout;
  Item item;
  const char* expected;
};

TEST(LayoutFields, TextIntegerHexAndLogical) {
  // Text is right-justified in its field and cut to its leftmost characters when too long, whereas
  // a number that doesn't fit fills the whole field with asterisks. The sign needs a column of its
  // own, so -5 fits i2 but not i1. Hex shows the 32-bit pattern: -1 takes eight digits and
  // overflows z7, and 65536 is 10000 in hex, five digits for z4. An a without a width has no
  // columns to fill for a wrong item and shows a single asterisk.
  const FieldCase cases[] = {
      {"(a)", Item("  ab "), "  ab "},
      {"(a6)", Item("  "), "      "},
      {"(a2)", Item("DIPS"), "DI"},
      {"(a5)", Item("ab"), "   ab"},
      {"(a3)", Item("abc"), "abc"},
      {"(a13)", Item("korvandelix"), "  korvandelix"},
      {"(i4)", Item(12345), "****"},
      {"(i2)", Item(5), " 5"},
      {"(i1)", Item(0), "0"},
      {"(i2)", Item(-5), "-5"},
      {"(i1)", Item(-5), "*"},
      {"(i11)", Item(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {"(i10)", Item(std::numeric_limits<std::int32_t>::min()), "**********"},
      {"(i12)", Item(std::numeric_limits<std::int32_t>::max()), "  2147483647"},
      {"(z4)", Item(255), "  ff"},
      {"(z4)", Item(4202), "106a"},
      {"(z4)", Item(65536), "****"},
      {"(z1)", Item(0), "0"},
      {"(z8)", Item(-1), "ffffffff"},
      {"(z7)", Item(-1), "*******"},
      {"(l2)", Item(Logical{true}), " T"},
      {"(l1)", Item(Logical{false}), "F"},
      // A descriptor given an item of the wrong kind shows asterisks.
      {"(i3)", Item("x"), "***"},
      {"(f5.1)", Item(3), "*****"},
      {"(a)", Item(7), "*"},
      {"(l2)", Item(1.0f), "**"},
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(lines(c.layout, {c.item}), std::string(c.expected) + "\n") << c.layout;
  // The blank from 1x and the padding of the next field add up, which gives two blanks before the
  // 5.
  EXPECT_EQ(lines("(1x,a,1x,i2)", {"x", 5}), " x  5\n");
  EXPECT_EQ(lines("(1x,a,1x,l2)", {"on", Logical{true}}), " on  T\n");
}

struct WrittenRealCase {
  const char* layout;
  // Kept as a float, not an Item, so that a failure message can print its exact value in
  // hexadecimal.
  float value;
  const char* expected;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The tests negate this to get a not-a-number with its sign bit set, which is written as -NaN.
constexpr float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

TEST(LayoutFields, FixedPoint) {
  // Rounding comes before the width check: 9999.96 becomes 10000.0, seven characters, and
  // overflows f6.1. A zero before the point is dropped only when the column is needed, so -0.5 is
  // -0.5 in f4.1, -.5 in f3.1 and asterisks in f2.1, while 0.96 rounds to 1.0 and can't shrink to
  // two columns. For the digit limit, 0.333333343 has 4 as its 8th digit, which raises nothing and
  // stays, giving 0.333333340; 0.666666686 has 8 there, which raises the 7th digit and is then
  // shown as 0, giving 0.666666700.
  const WrittenRealCase cases[] = {
      {"(f6.1)", 30.0f, "  30.0"},
      {"(f6.1)", 5.25f, "   5.3"},  // exactly halfway: away from zero
      {"(f6.1)", -45.04f, " -45.0"},
      {"(f6.1)", 359.96f, " 360.0"},
      {"(f6.1)", 0.5f, "   0.5"},
      {"(f6.1)", -0.5f, "  -0.5"},
      {"(f6.1)", 9999.9f, "9999.9"},
      {"(f6.1)", 9999.96f, "******"},
      {"(f6.1)", -999.9f, "-999.9"},
      {"(f6.1)", -1000.0f, "******"},
      // Values that round to zero have no sign; exact zeros keep theirs.
      {"(f6.1)", -0.01f, "   0.0"},
      {"(f6.1)", -0.04f, "   0.0"},
      {"(f6.1)", 0.04f, "   0.0"},
      {"(f6.1)", 0.0f, "   0.0"},
      {"(f6.1)", -0.0f, "  -0.0"},
      {"(f3.1)", -0.01f, " .0"},
      {"(f2.1)", -0.01f, ".0"},
      {"(f3.1)", -0.0f, "-.0"},
      {"(f2.1)", -0.0f, "**"},
      {"(f2.1)", 0.0f, ".0"},
      // Columns for the integer digits.
      {"(f4.1)", 99.94f, "99.9"},
      {"(f4.1)", 99.96f, "****"},
      {"(f4.1)", -9.94f, "-9.9"},
      {"(f4.1)", -0.5f, "-0.5"},
      {"(f3.1)", -0.5f, "-.5"},
      {"(f2.1)", -0.5f, "**"},
      {"(f3.1)", 0.5f, "0.5"},
      {"(f2.1)", 0.5f, ".5"},
      {"(f4.1)", 9.96f, "10.0"},
      {"(f3.1)", 0.96f, "1.0"},
      {"(f2.1)", 0.96f, "**"},
      // Half up on the truncated exact decimal expansion.
      {"(f4.1)", 0.25f, " 0.3"},
      {"(f4.1)", -0.25f, "-0.3"},
      {"(f4.1)", 2.45f, " 2.5"},  // 2.4500000476...
      {"(f4.1)", 1.05f, " 1.0"},  // 1.0499999523...
      {"(f4.1)", 0.35f, " 0.3"},  // 0.3499999940...
      {"(f10.7)", 0.35f, " 0.3500000"},
      {"(f4.1)", 0.05f, " 0.1"},  // 0.0500000007...
      {"(f4.1)", 0.005f, " 0.0"},
      {"(f4.0)", 0.6f, "  1."},
      {"(f4.0)", 0.3f, "  0."},
      {"(f4.1)", 16.0f, "16.0"},
      // With 8 digits or more shown, the 8th digit decides for the 7th and
      // is shown as 0 when it raised it; later positions are 0.
      {"(f10.7)", 0x1.99999ap-4f, " 0.1000000"},  // 0.100000001490...
      {"(f10.8)", 0x1.99999ap-4f, "0.10000000"},
      {"(f12.10)", 0x1.99999ap-4f, "0.1000000000"},
      {"(f11.9)", 0x1.555556p-2f, "0.333333340"},  // 0.333333343267...
      {"(f11.9)", 0x1.555556p-1f, "0.666666700"},  // 0.666666686534...
      {"(f10.8)", 0x1.555556p-1f, "0.66666670"},
      {"(f12.1)", 0x1p24f, "  16777220.0"},  // 16777216
      {"(f15.1)", 123456792.0f, "    123456800.0"},
      {"(f12.1)", 0x1.fffffep+22f, "   8388608.0"},  // 8388607.5: 8th digit 5
      {"(f45.1)", std::numeric_limits<float>::max(),
       "    340282340000000000000000000000000000000.0"},
      {"(f5.1)", std::numeric_limits<float>::denorm_min(), "  0.0"},
      {"(f5.1)", -std::numeric_limits<float>::denorm_min(), "  0.0"},
      // Infinity and not-a-number.
      {"(f6.1)", kInfinity, "   INF"},
      {"(f6.1)", -kInfinity, "  -INF"},
      {"(f6.1)", kQuietNaN, "   NaN"},
      {"(f6.1)", -kQuietNaN, "  -NaN"},
      {"(f3.1)", kInfinity, "INF"},
      {"(f3.1)", -kInfinity, "***"},
      {"(f2.1)", kQuietNaN, "**"},
  };
  // Hexfloat tells apart neighbouring floats that would look the same in a short decimal form.
  for (const WrittenRealCase& c : cases)
    EXPECT_EQ(lines(c.layout, {c.value}), std::string(c.expected) + "\n")
        << c.layout << " " << std::hexfloat << c.value;
}

TEST(LayoutFields, Scientific) {
  // A positive value in es10.3 takes nine columns and a negative one ten, so -1.0 overflows es9.3.
  // Rounding can carry into the exponent: 9.9996 becomes 10.00 and is written as 1.000E+01. With
  // no decimals the point stays, and 0.25 rounds from 2.5 to 3.E-01. Real zero has exponent +00
  // and keeps its sign.
  const WrittenRealCase cases[] = {
      {"(es10.3)", 123.456f, " 1.235E+02"},
      {"(es10.3)", -0.000123f, "-1.230E-04"},
      {"(es10.3)", 0.0f, " 0.000E+00"},
      {"(es10.3)", -0.0f, "-0.000E+00"},
      {"(es10.3)", 9.9996f, " 1.000E+01"},
      {"(es10.3)", 1.0f, " 1.000E+00"},
      {"(es10.3)", -1.0f, "-1.000E+00"},
      {"(es9.3)", -1.0f, "*********"},
      {"(es8.3)", 1.0f, "********"},
      {"(es10.3)", 0.25f, " 2.500E-01"},
      {"(es8.1)", 0.25f, " 2.5E-01"},
      {"(es8.0)", 0.25f, "  3.E-01"},
      {"(es10.3)", 1e-10f, " 1.000E-10"},
      {"(es12.4)", std::numeric_limits<float>::max(), "  3.4028E+38"},
      {"(es12.4)", std::numeric_limits<float>::denorm_min(), "  1.4013E-45"},
      {"(es12.4)", std::numeric_limits<float>::min(), "  1.1755E-38"},
      {"(es16.9)", 0x1.555556p-2f, " 3.333333400E-01"},
      {"(es16.9)", 0x1.555556p-1f, " 6.666667000E-01"},
      {"(es10.3)", kInfinity, "       INF"},
      {"(es10.3)", -kQuietNaN, "      -NaN"},
  };
  for (const WrittenRealCase& c : cases)
    EXPECT_EQ(lines(c.layout, {c.value}), std::string(c.expected) + "\n")
        << c.layout << " " << std::hexfloat << c.value;
}

TEST(LayoutFields, ResultLines) {
  // Six value and tab pairs plus the closing text make 13 items, exactly what one pass of the
  // layout takes, so there is a single line.
  const std::vector<Item> numerical = {16.0f,
                                       "\t",
                                       180.0f,
                                       "\t",
                                       0.0f,
                                       "\t",
                                       20.0f,
                                       "\t",
                                       20.0f,
                                       "\t",
                                       40.0f,
                                       "\t",
                                       "output strike = input strike + 180"};
  EXPECT_EQ(lines("(6(f6.1,a1),a)", numerical),
            "  16.0\t 180.0\t   0.0\t  20.0\t  20.0\t  40.0\toutput strike = input strike + 180\n");
  // The quotes around E and N come from the layout's '''' literals, not from the items. The last
  // text is empty, yet the tab before it must still be written.
  const std::vector<Item> alphanumerical = {16.0f, "\t",   "E",  "\t",  20.0f, "\t", "N",
                                            "\t",  123.4f, "\t", 56.7f, "\t",  ""};
  EXPECT_EQ(lines("(2(f6.1,a1,'''',a1,'''',a1),f6.1,a1,f6.1,a1,a)", alphanumerical),
            "  16.0\t'E'\t  20.0\t'N'\t 123.4\t  56.7\t\n");
}

// Records what the parser reports, as a compact text.
struct Recorder {
  std::string out;
  // The outermost parentheses are not reported: "(a)" yields just its descriptor, and only inner
  // groups appear here.
  void group_open(int repeat) { out += std::to_string(repeat) + "("; }
  void group_close() { out += ")"; }
  void position(int columns) { out += std::to_string(columns) + "x,"; }
  // The text arrives as written between the quotes, so a doubled quote is still doubled.
  void literal(std::string_view raw) { out += "'" + std::string(raw) + "',"; }
  void data(DataKind kind, int repeat, int width, int decimals) {
    // Indexed by the numeric value of DataKind, so the order must match the enum and a new kind
    // needs an entry, or the lookup goes wrong or past the end. Two kinds share the letter a.
    static const char* const names[] = {"a", "a", "i", "f", "es", "l", "z"};
    out += std::to_string(repeat) + names[static_cast<int>(kind)] + std::to_string(width) + "." +
           std::to_string(decimals) + ",";
  }
};

std::string descriptors(std::string_view text) {
  Recorder r;
  // The recorder fills up during the parse, so on an error its partial record is dropped in favour
  // of the number.
  const int error = parse_layout_text(text, r);
  return error ? "error " + std::to_string(error) : r.out;
}

TEST(LayoutParse, ReportsTheDescriptors) {
  EXPECT_EQ(descriptors("(1x,a9,i 1,a1,i 1a1)"), descriptors("(1x,a9,i1,a1,i1,a1)"));
  // Parts left out are reported as defaults: repeat 1, and 0 for decimals or for the width of a
  // plain a.
  EXPECT_EQ(descriptors("(1x,a9,i1,a1,i1,a1)"), "1x,1a9.0,1i1.0,1a1.0,1i1.0,1a1.0,");
  EXPECT_EQ(descriptors("(A,I3,F6.1,ES10.3,L2,Z4)"), "1a0.0,1i3.0,1f6.1,1es10.3,1l2.0,1z4.0,");
  // Blanks may even split a number: "2 0x" is one skip of 20 columns and "1 2(" opens a group
  // repeated 12 times.
  EXPECT_EQ(descriptors("(3a2, 2 0x,1 2(f 6 . 1))"), "3a2.0,20x,12(1f6.1,)");
  EXPECT_EQ(descriptors("('it''s'a'')"), "'it''s',1a0.0,'',");
  EXPECT_EQ(descriptors("(2(a)'x'a)"), "2(1a0.0,)'x',1a0.0,");
  // Parsing ends at the parenthesis that closes the first one, so what follows can't cause an
  // error.
  EXPECT_EQ(descriptors("  (a) anything (after"), "1a0.0,");
  EXPECT_EQ(descriptors("(a)) )"), "1a0.0,");
}

TEST(LayoutParse, ErrorNumbers) {
  // The outer parentheses count as a level, so 20 is the deepest nesting accepted.
  const std::string nest20 = std::string(20, '(') + "a" + std::string(20, ')');
  const std::string nest21 = std::string(21, '(') + "a" + std::string(21, ')');
  // Limits apply to the layout with its groups repeated: 2(512(1x)) is exactly 1024 descriptors
  // and one more 1x is too many. 64 quotes in a literal are 32 characters, so 512 copies reach
  // 16384 and 513 exceed it. Three nested counts of 2147483647 multiply beyond 64 bits and must
  // still be refused, not wrap to a small number. A skip of 2147483647 columns is a single
  // descriptor and passes. A count that is zero or too large gives repeat_count, but a bad width
  // gives format_error.
  const struct {
    std::string text;
    int error;
  } cases[] = {
      {"(1x, 50('@'))", 0},
      {"(i2a1)", 0},
      {"()", 0},
      {"(2())", 0},
      {nest20, 0},
      {nest21, ioerr::group_overflow},
      // Written out, at most 1024 descriptors and 16384 literal characters.
      {"(1024a)", 0},
      {"(1025a)", ioerr::group_overflow},
      {"(2(512(1x)))", 0},
      {"(1x,2(512(1x)))", ioerr::group_overflow},
      {"(4('" + std::string(4096, 'x') + "'))", 0},
      {"(4('" + std::string(4096, 'x') + "'),'y')", ioerr::group_overflow},
      {"(512('" + std::string(64, '\'') + "'))", 0},  // '' counts once
      {"(513('" + std::string(64, '\'') + "'))", ioerr::group_overflow},
      {"(1x,a,2000000000('x'))", ioerr::group_overflow},
      {"(2147483647(2147483647(2147483647a)))", ioerr::group_overflow},
      {"(99(99(99(99(99(99(99(99(99(99(99(99(99(99(99(99(99(99(99a)))))))))))))))))))",
       ioerr::group_overflow},
      {"(2147483647x,'a')", 0},
      {"", ioerr::missing_open_paren},
      {"   ", ioerr::missing_open_paren},
      {"1x,a)", ioerr::missing_open_paren},
      {"a)", ioerr::missing_open_paren},
      {"(a", ioerr::unmatched_parens},
      {"((a)", ioerr::unmatched_parens},
      {"(1x,", ioerr::unmatched_parens},
      {"(3", ioerr::unmatched_parens},
      {"('abc)", ioerr::unmatched_quotes},
      {"('it''s)", ioerr::unmatched_quotes},
      {"(a,'x''')", 0},
      {"(2'x')", ioerr::non_repeatable},
      {"(1x,3 'x')", ioerr::non_repeatable},
      {"(0a)", ioerr::repeat_count},
      {"(0(a))", ioerr::repeat_count},
      {"(0x)", ioerr::repeat_count},
      {"(99999999999a)", ioerr::repeat_count},
      {"(a,,a)", ioerr::format_error},
      {"(,a)", ioerr::format_error},
      {"(a,)", ioerr::format_error},
      {"(i)", ioerr::format_error},
      {"(i0)", ioerr::format_error},
      {"(a0)", ioerr::format_error},
      {"(f6)", ioerr::format_error},
      {"(f6.)", ioerr::format_error},
      {"(e10.3)", ioerr::format_error},
      {"(5)", ioerr::format_error},
      {"(x)", ioerr::format_error},
      {"(q)", ioerr::format_error},
      {"(a/)", ioerr::format_error},
      {"(a2(a))", ioerr::format_error},
      {"(a99999999999)", ioerr::format_error},
  };
  for (const auto& c : cases) {
    // The check alone and the full parse have to agree on the error number for every text.
    EXPECT_EQ(check_layout(c.text), c.error) << c.text;
    ParsedLayout parsed = parse_layout(c.text);
    EXPECT_EQ(parsed.error, c.error) << c.text;
    // Callers rely on this to dereference the layout after testing only the error.
    EXPECT_EQ(parsed.layout.has_value(), c.error == 0) << c.text;
  }
}

}  // namespace
}  // namespace kvx
