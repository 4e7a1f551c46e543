// Groups of literals only are kept as one literal of their repeated text:
// the lines must be those of the group walked pass by pass, also where a new
// line resumes at the group and where skips stand before it.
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

struct FoldCase {
  const char* layout;
  std::vector<Item> items;
  std::string expected;
};

TEST(LayoutFold, RepeatedLiteralGroupsWriteTheSameLines) {
  const std::vector<FoldCase> cases = {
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
      // Groups with a skip or a data descriptor inside are walked as before.
      {"(2(1x,'x'))", {}, " x x\n"},
      {"(2('<',a,'>'))", {"p", "q", "r"}, "<p><q>\n<r><\n"},
      // A huge repeat count is not expanded when the layout is parsed.
      {"(1x,a,2000000000('x'))", {}, "\n"},
  };
  for (const FoldCase& c : cases) {
    EXPECT_EQ(lines(c.layout, c.items), c.expected) << c.layout;
  }
}

}  // namespace
}  // namespace kvx
