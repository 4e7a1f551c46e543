// The result lines are written by writers specialised to their shapes
// (textio/format/line_forms.h) when their items suit them, and by the walk of the
// nodes otherwise. Both must give the lines of the general form of every
// node (layout_detail::format_general), for any items: random values of
// every range (negative, beyond the table of three digits, beyond the field,
// infinity, not-a-number), texts empty, short, long and longer than a form
// takes, items of the wrong kind and lists too short or too long. The
// shapes are chosen for the program's result layouts and for nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "textio/format/layout.h"
#include "textio/format/layout_internal.h"
#include "textio/format/layout_plan.h"
#include "textio/units/units.h"

namespace kvx::line_forms_test {

// The program's result layouts (dips/data_records.cpp).
const char* const kResultLayouts[] = {
    "(6(f6.1,a1),a)",
    "(4(f6.1,a1),2(a6,a1),a)",
    "(2(f6.1,a1,'''',a1,'''',a1),f6.1,a1,f6.1,a1,a)",
    "(2(f6.1,a1,'''',a1,'''',a1),a6,a1,a6,a1,a)",
};

Layout parsed(std::string_view text) {
  ParsedLayout p = parse_layout(text);
  EXPECT_EQ(p.error, 0) << text;
  return std::move(*p.layout);
}

TEST(LineForms, ChosenForTheResultLayoutsOnly) {
  for (const char* text : kResultLayouts) EXPECT_NE(parsed(text).plan().form, nullptr) << text;
  // Near shapes that the walk writes: another width, another count, a text
  // in the middle, a skip, a literal that is not one node.
  for (const char* text : {"(6(f7.1,a1),a)", "(5(f6.1,a1),a)", "(6(f6.1,a1),a1)",
                           "(2(f6.1,a1,'''',a,'''',a1),a6,a1,a6,a1,a)", "(6(f6.1,1x,a1),a)",
                           "(6(f6.2,a1),a)", "(4(f6.1,a1),2(a9,a1),a)", "(a)", "(f6.1)"}) {
    EXPECT_EQ(parsed(text).plan().form, nullptr) << text;
  }
}

float random_value(std::mt19937& random) {
  static const float specials[] = {0.0f,
                                   -0.0f,
                                   -0.04f,
                                   -0.05f,
                                   0.05f,
                                   9999.94f,
                                   9999.95f,
                                   9999.96f,
                                   99999.9f,
                                   -999.95f,
                                   1e8f,
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::denorm_min()};
  std::uniform_int_distribution<int> pick(0, 9);
  switch (pick(random)) {
    case 0:
      return specials[std::uniform_int_distribution<std::size_t>(0,
                                                                 std::size(specials) - 1)(random)];
    case 1:
      return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
    case 2:
      return std::uniform_real_distribution<float>(-400.0f, 0.0f)(random);
    default:
      return std::uniform_real_distribution<float>(0.0f, 400.0f)(random);
  }
}

TEST(LineForms, WriteWhatTheGeneralFormsWrite) {
  const std::string texts[] = {"",
                               "\t",
                               "E",
                               "'",
                               "  ",
                               "abcdefgh",
                               "vertical plane",
                               std::string(55, 'c'),
                               std::string(300, 'z')};
  std::mt19937 random(20270102);
  std::uniform_int_distribution<std::size_t> text_pick(0, std::size(texts) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  int reported = 0;
  for (const char* layout_text : kResultLayouts) {
    const Layout layout = parsed(layout_text);
    const LayoutPlan& plan = layout.plan();
    for (int n = 0; n < 20000; ++n) {
      // The items the layout takes, now and then one of the wrong kind, one
      // too few or one too many.
      std::vector<Item> items;
      for (const LayoutNode& node : plan.nodes) {
        if (node.kind != NodeKind::data) continue;
        const bool wrong = percent(random) == 0;
        if ((node.want == Item::Kind::real) != wrong) {
          items.emplace_back(random_value(random));
        } else {
          items.emplace_back(std::string_view(texts[text_pick(random)]));
        }
      }
      if (percent(random) == 0) items.pop_back();
      if (percent(random) == 0) items.emplace_back(1.5f);
      std::string fast;
      format_layout(fast, layout, items);
      const std::string general = layout_detail::format_general(layout, items);
      if (fast != general && reported++ < 10) {
        ADD_FAILURE() << layout_text << "\n  fast:    [" << fast << "]\n  general: [" << general
                      << "]";
      }
      // Written to a unit, the line goes there in one step.
      if (n % 16 == 0) {
        connect_unit_to_capture(30);
        write_layout(30, layout, items);
        if (take_captured(30) != general && reported++ < 10) {
          ADD_FAILURE() << layout_text << ": the unit's line differs from [" << general << "]";
        }
      }
    }
  }
  EXPECT_EQ(reported, 0);
  reset_unit_table();
}

}  // namespace kvx::line_forms_test
