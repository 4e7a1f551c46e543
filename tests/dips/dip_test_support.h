// Shared set-up of the dip tests: the screen captured, Return answered,
// the angle blocks filled; record builders; the frames as the user sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "angles/angles.h"
#include "dialogue/standard_io.h"
#include "dips/dip_record.h"
#include "textio/layout.h"
#include "textio/units.h"

namespace kvx::test {

class DipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_unit_table();
    connect_unit_to_capture(6);
    initsio2(5);  // iocom at its defaults
    fill_angle_blocks();
    take_captured(6);
    answer_returns();
  }
  void TearDown() override { reset_unit_table(); }

  // Enough empty lines for the Return waits of the frames of one record.
  static void answer_returns() { connect_unit_to_text(5, std::string(8, '\n')); }
};

inline DipRecord alpha(float dipa1, char d1, float dipa2, char d2) {
  DipRecord rec;
  rec.dipa1 = dipa1;
  rec.dipda[0] = d1;
  rec.dipa2 = dipa2;
  rec.dipda[1] = d2;
  return rec;
}

inline DipRecord numeric(float dipa1, float ddir1, float dipa2, float ddir2) {
  DipRecord rec;
  rec.dipa1 = dipa1;
  rec.ddir[0] = ddir1;
  rec.dipa2 = dipa2;
  rec.ddir[1] = ddir2;
  return rec;
}

// A value as the result lines show it (f6.1).
inline std::string f61(float value) {
  static const Layout kF{"(f6.1)"};
  std::string out;
  const Item items[] = {Item(value)};
  format_layout(out, kF, items);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

inline std::string rule(char c) { return " " + std::string(50, c) + "\n"; }
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

inline std::string error_frame(const std::string& lines) {
  const std::string empty = " ***" + blanks(44) + "***\n";
  return rule('*') + rule('*') + empty + " ***          subroutine   korvandelix          ***\n" +
         " ***" + blanks(19) + "ERROR " + blanks(19) + "***\n" + empty + rule('*') + rule('*') +
         lines + " ===> NO CONVERSION\n" + " ===> HIT RETURN TO CONTINUE\n" + rule('*') + " ***" +
         blanks(17) + "ERROR END " + blanks(17) + "***\n" + rule('*');
}

inline std::string warning_frame(const std::string& lines) {
  return rule('/') + " ///          subroutine   korvandelix          ///\n" + " ///" + blanks(18) +
         "WARNING " + blanks(18) + "///\n" + rule('/') + lines + " ===> HIT RETURN TO CONTINUE\n" +
         rule('/') + " ///" + blanks(16) + "WARNING END " + blanks(16) + "///\n" + rule('/');
}

inline std::string record_line(int nread) {
  std::string n = std::to_string(nread);
  return " while reading data nb " + blanks(5 - n.size()) + n + "\n";
}

}  // namespace kvx::test
