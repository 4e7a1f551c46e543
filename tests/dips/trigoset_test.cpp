// trigoset: the announcement the program shows at its start, and the blocks.
#include "dips/trigoset.h"

#include <gtest/gtest.h>

#include <string>

#include "angles/angles.h"
#include "dialogue/standard_io.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

TEST(Trigoset, AnnouncesItselfInASubMenuHeadEachTimeAndFillsTheBlocks) {
  reset_unit_table();
  connect_unit_to_capture(6);
  initsio2(5);
  take_captured(6);
  // Cleared once, after the set-up, so that the value of pi found below must come from trigoset.
  anglerad = {};
  // Each of the first three lines is 51 columns wide: the title line is 22 characters, 12 blanks
  // and 17 of version and date.
  const std::string expected = " " + std::string(50, '@') + "\n" + " @ subroutine trigoset" +
                               std::string(12, ' ') + "  v8.0 2017-03-10\n" + " @" +
                               std::string(49, '=') + "\n" + " Initializing /anglerad/ block\n";
  for (int call = 0; call < 2; ++call) {
    trigoset();
    EXPECT_EQ(take_captured(6), expected);
    // The hexadecimal literal is pi rounded to float, so the comparison can be exact.
    EXPECT_EQ(anglerad.pi, 0x1.921fb6p+1f);
  }
  reset_unit_table();
}

}  // namespace
}  // namespace kvx
