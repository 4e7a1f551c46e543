// Shared set-up of the dip tests: the screen captured, Return answered,
// the angle blocks filled; record builders; the frames as the user sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "angles/angles.h"
#include "dialogue/standard_io.h"
#include "dips/dip_record.h"
#include "support/frames.h"
#include "textio/format/layout.h"
#include "textio/units/units.h"

namespace kvx::test {

inline constexpr auto kAlpha = DataFormat::alphanumerical;
inline constexpr auto kNum = DataFormat::numerical;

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

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The frames of the conversion's error and warning, around their lines.
inline std::string error_frame(const std::string& lines) {
  return kvx_test::joined(kvx_test::error_head("  korvandelix")) + lines + " ===> NO CONVERSION\n" +
         kvx_test::joined(kvx_test::error_tail());
}

inline std::string warning_frame(const std::string& lines) {
  return kvx_test::joined(kvx_test::warning_head("  korvandelix")) + lines +
         kvx_test::joined(kvx_test::warning_tail());
}

// The R line: the number right-aligned in five columns, or whole when longer.
inline std::string record_line(int nread) {
  std::string n = std::to_string(nread);
  return " while reading data nb " + blanks(n.size() < 5 ? 5 - n.size() : 0) + n + "\n";
}

}  // namespace kvx::test
