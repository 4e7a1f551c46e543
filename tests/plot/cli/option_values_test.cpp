/*
 * Pins down how parse_set_window reads NAME=TREND/PLUNGE/RADIUS, and the exact message it leaves
 * in the caller's string for malformed text and for numbers out of range.
 */
#include "plot/cli/option_values.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::plot {
namespace {

TEST(OptionValues, ReadingASetWindow) {
  std::string error;
  const auto w = parse_set_window("J1=120.5/10/25", error);
  // Ends the test here on a refusal, since the lines below dereference w.
  ASSERT_TRUE(w);
  EXPECT_EQ(w->name, "J1");
  EXPECT_EQ(w->trend, 120.5);
  EXPECT_EQ(w->plunge, 10.0);
  EXPECT_EQ(w->radius, 25.0);
  struct Bad {
    const char* text;
    const char* error;
  };
  // The nan row expects the range message, not the format one; a check written as radius <= 0 ||
  // radius > 90 would let nan through, both comparisons being false.
  const Bad bad[] = {
      {"=120/10/25", "a set window is NAME=TREND/PLUNGE/RADIUS: =120/10/25"},
      {"J1=120/10", "a set window is NAME=TREND/PLUNGE/RADIUS: J1=120/10"},
      {"J1=120/10/25/3", "a set window is NAME=TREND/PLUNGE/RADIUS: J1=120/10/25/3"},
      {"J1=12x/10/25", "a set window is NAME=TREND/PLUNGE/RADIUS: J1=12x/10/25"},
      {"J1 120/10/25", "a set window is NAME=TREND/PLUNGE/RADIUS: J1 120/10/25"},
      {"J1=361/10/25", "the trend of a set window is 0 to 360: J1=361/10/25"},
      {"J1=120/-1/25", "the plunge of a set window is 0 to 90: J1=120/-1/25"},
      {"J1=120/10/0", "the radius of a set window is above 0 and at most 90: J1=120/10/0"},
      {"J1=120/10/nan", "the radius of a set window is above 0 and at most 90: J1=120/10/nan"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(parse_set_window(b.text, error)) << b.text;
    // One string serves all rows, so each refusal must replace the previous message, not append to
    // it.
    EXPECT_EQ(error, b.error);
  }
}

}  // namespace
}  // namespace kvx::plot
