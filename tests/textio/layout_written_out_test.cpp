// A layout is written out when it is parsed: groups repeated, neighbouring
// literals and skips joined into one literal. The lines must be those of the
// layout walked descriptor by descriptor, also where a new line resumes at a
// group (nothing is joined across that point) and where skips stand before
// or after literals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/layout.h"

namespace kvx {
namespace {

std::string lines(std::string_view layout, std::vector<Item> items) {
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
      {"(a,'x',f6.1,a1)", {long_text, 1.5f, "\t"},
       std::string(1000, 'y') + "x   1.5\t\n"},
      {"(300x,2(1x,'ab'))", {}, std::string(300, ' ') + " ab ab\n"},
      {"(a,300x,2(1x,a1))", {"p", "q", "r", "s"}, "p" + std::string(300, ' ') + " q r\n s\n"},
      {"(a,200x,200x,f6.1)", {"p", 2.0f}, "p" + std::string(400, ' ') + "   2.0\n"},
      // A value and its one-character separator are written in one step,
      // also where the items end between them, where the separator is of the
      // wrong kind, and never across the reversion point.
      {"(2(f6.1,a1))", {1.0f, "|", 2.0f}, "   1.0|   2.0\n"},
      {"(2(f6.1,a1))", {1.0f, 5, -2.0f, ""}, "   1.0*  -2.0 \n"},
      {"(f6.1,2(a1,f6.1))", {1.0f, "|", 2.0f, "|", 3.0f, "|", 4.0f},
       "   1.0|   2.0|   3.0\n|   4.0\n"},
      {"(2('" + std::string(40, '=') + "',a1))", {"<", ">"},
       std::string(40, '=') + "<" + std::string(40, '=') + ">\n"},
  };
  for (const WrittenOutCase& c : cases) {
    EXPECT_EQ(lines(c.layout, c.items), c.expected) << c.layout;
  }
}

}  // namespace
}  // namespace kvx
