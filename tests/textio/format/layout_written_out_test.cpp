// A layout is written out when it is parsed: groups repeated, neighbouring
// literals and skips joined into one literal. The lines must be those of the
// layout walked descriptor by descriptor, also where a new line resumes at a
// group (nothing is joined across that point) and where skips stand before
// or after literals.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textio/format/layout.h"
#include "textio/format/layout_internal.h"

namespace kvx {
namespace {

std::string written_lines(std::string_view layout, std::vector<Item> items) {
  ParsedLayout parsed = parse_layout(layout);
  EXPECT_EQ(parsed.error, 0) << layout;
  if (parsed.error != 0) return "<parse error>";
  std::string out;
  format_layout(out, *parsed.layout, items);
  return out;
}

struct WrittenOutCase {
  std::string layout;
  std::vector<Item> items;
  std::string expected;
};

TEST(LayoutWrittenOut, WritesTheLinesOfTheLayoutWalkedAsItStands) {
  const std::string long_text(1000, 'y');
  const std::vector<WrittenOutCase> cases = {
      {"(1x,3('ab'))", {}, " ababab\n"},
      {"(1x,1('@'),4('='))", {}, " @====\n"},
      {"(2(2('x'),'y'))", {}, "xxyxxy\n"},
      // A new line resumes at the last outer group, folded or not; a pass
      // that takes no item ends the statement.
      {"(a,2('-'))", {"p", "q"}, "p--\n--\n"},
      {"(2('-'),a)", {"p", "q"}, "--p\n--q\n"},
      // A skip before the group is filled by its text; one after it is not.
      {"(3x,2('ab'),2x)", {}, "   abab\n"},
      // Empty literals still fill a pending skip.
      {"(2x,3(''),a)", {"z"}, "  z\n"},
      // Groups with a skip or a data descriptor inside.
      {"(2(1x,'x'))", {}, " x x\n"},
      {"(2('<',a,'>'))", {"p", "q", "r"}, "<p><q>\n<r><\n"},
      {"('[',2(2x,a,1x),']')", {"p", "q", "r"}, "[  p   q ]\n  r\n"},
      // A literal before the reversion point is not joined with one after it.
      {"('a',2('b',a),'c')", {"p", "q", "r"}, "abpbqc\nbrb\n"},
      // Skips add up; a long skip before a literal stays a skip; a skip at
      // the end of the line writes nothing, also joined with others.
      {"(a,2x,3x,'|')", {"p"}, "p     |\n"},
      {"(a,300x,'|')", {"p"}, "p" + std::string(300, ' ') + "|\n"},
      {"(a,2(2x))", {"p"}, "p\n"},
      {"(2x,2x,a)", {"p", "q"}, "    p\n    q\n"},
      // Room: short fields are written without a check of the room, which
      // the walk makes sure of for each line. Long texts, long literals and
      // far skips before them must still find their room.
      {"(a,'x',f6.1,a1)", {long_text, 1.5f, "\t"}, std::string(1000, 'y') + "x   1.5\t\n"},
      {"(300x,2(1x,'ab'))", {}, std::string(300, ' ') + " ab ab\n"},
      {"(a,300x,2(1x,a1))", {"p", "q", "r", "s"}, "p" + std::string(300, ' ') + " q r\n s\n"},
      {"(a,200x,200x,f6.1)", {"p", 2.0f}, "p" + std::string(400, ' ') + "   2.0\n"},
      // A value and its one-character separator are written in one step,
      // also where the items end between them, where the separator is of the
      // wrong kind, and never across the reversion point.
      {"(2(f6.1,a1))", {1.0f, "|", 2.0f}, "   1.0|   2.0\n"},
      {"(2(f6.1,a1))", {1.0f, 5, -2.0f, ""}, "   1.0*  -2.0 \n"},
      {"(f6.1,2(a1,f6.1))",
       {1.0f, "|", 2.0f, "|", 3.0f, "|", 4.0f},
       "   1.0|   2.0|   3.0\n|   4.0\n"},
      {"(2('" + std::string(40, '=') + "',a1))",
       {"<", ">"},
       std::string(40, '=') + "<" + std::string(40, '=') + ">\n"},
  };
  for (const WrittenOutCase& c : cases) {
    EXPECT_EQ(written_lines(c.layout, c.items), c.expected) << c.layout;
  }
}

// The forms written at once (short literals as 16-byte blocks, A1, Fw.1,
// a value with its separator, room made sure of once per line) against the
// general form of every node: random layouts from the pieces that change a
// line (skips short and far, literals short and long, groups, the data
// descriptors of the program) with random items, some of the wrong kind.
TEST(LayoutWrittenOut, FastFormsWriteWhatTheGeneralFormsWrite) {
  const char* pieces[] = {"f6.1",   "f7.1", "f4.1", "f9.3", "a1",
                          "a1",     "a",    "a3",   "i3",   "1x",
                          "2x",     "300x", "'-'",  "''''", "'0123456789abcdefghij'",
                          "es10.3", "l2"};
  std::mt19937 random(20251216);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(1, 8), kind(0, 5), reps(1, 3);
  std::uniform_real_distribution<float> value(-2000.0f, 2000.0f);
  const std::string texts[] = {"", "\t", "E", "abcdef", std::string(300, 'z')};
  int reported = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string layout = "(";
    const int parts = count(random);
    for (int k = 0; k < parts; ++k) {
      if (k > 0) layout += ',';
      if (kind(random) == 0) {
        layout += std::to_string(reps(random)) + "(" + pieces[piece(random)] + "," +
                  pieces[piece(random)] + ")";
      } else {
        layout += pieces[piece(random)];
      }
    }
    layout += ")";
    const ParsedLayout parsed = parse_layout(layout);
    ASSERT_EQ(parsed.error, 0) << layout;
    std::vector<Item> items;
    for (int k = count(random) + count(random); k > 0; --k) {
      switch (kind(random)) {
        case 0:
          items.emplace_back(value(random));
          break;
        case 1:
          items.emplace_back(std::string_view(texts[static_cast<std::size_t>(k) % 5]));
          break;
        case 2:
          items.emplace_back(k * 7 - 20);
          break;
        default:
          items.emplace_back(std::string_view(k % 3 == 0 ? "\t" : "N"));
      }
    }
    std::string fast;
    format_layout(fast, *parsed.layout, items);
    const std::string general = layout_detail::format_general(*parsed.layout, items);
    if (fast != general && reported++ < 10) {
      ADD_FAILURE() << layout << "\n  fast:    [" << fast << "]\n  general: [" << general << "]";
    }
  }
  EXPECT_EQ(reported, 0);
}

}  // namespace
}  // namespace kvx
