// The values of cells as notebooks write them: missing-value markers,
// compass points, quadrant bearings, dips with their side, pairs in a cell,
// and the side a plane dips to from its strike.
#include "plot/input/cell_values.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::plot {
namespace {

TEST(CellValues, MissingValueMarkers) {
  // Case is loose for the words and exact for the spreadsheet errors: "na" and "NA" both count,
  // while "#value!" in the next list does not. Blanks round a marker are ignored, as in " #VALUE!
  // ".
  for (const char* cell :
       {"",        "  ",       "NA",     "na",    "N/A",    "n/a",     "n.a.",    "-",
        "--",      "?",        "nan",    "NaN",   "NULL",   "None",    "#VALUE!", "#N/A",
        "#DIV/0!", "#REF!",    "#NAME?", "#NUM!", "#NULL!", "#SPILL!", "#CALC!",  "#GETTING_DATA",
        "Err:502", " #VALUE! "}) {
    EXPECT_TRUE(is_missing(cell)) << '"' << cell << '"';
  }
  // Near misses that must stay values or text: "N" is a compass point, "-1" a number that starts
  // with the marker "-", and "Err:" counts only with a number after it. "#12 note!" shows that a
  // leading # and a closing ! are not enough.
  for (const char* cell : {"0", "-1", "N", "NAN1", "#", "#value!", "#VALUE", "Err:", "Err:5x", "?1",
                           "NaNa", "- 1", "#12 note!"}) {
    EXPECT_FALSE(is_missing(cell)) << '"' << cell << '"';
  }
}

TEST(CellValues, CompassPointsAndQuadrantBearings) {
  const struct {
    const char* text;
    double azimuth;
  } points[] = {{"N", 0},   {"nne", 22.5}, {"NE", 45},     {"E", 90},  {"SSE", 157.5},
                {"S", 180}, {"SW", 225},   {"wsw", 247.5}, {"W", 270}, {"NNW", 337.5}};
  for (const auto& p : points) {
    // Starts outside the range of azimuths, so a call that returns true without setting the result
    // fails even for "N", whose answer is 0.
    double azimuth = -1.0;
    EXPECT_TRUE(compass_point(p.text, azimuth)) << p.text;
    // Exact comparison holds because multiples of 22.5 have no rounding error in a double.
    EXPECT_EQ(azimuth, p.azimuth) << p.text;
  }
  for (const char* bad : {"", "X", "NS", "EN", "NNNE", "NEE", "N1"}) {
    double azimuth;
    EXPECT_FALSE(compass_point(bad, azimuth)) << bad;
  }

  // The angle is turned from the first letter towards the last: N37W is 360 - 37 = 323, S20E is
  // 180 - 20 = 160, S20W is 180 + 20 = 200. N0W must give 0, not 360.
  const struct {
    const char* text;
    bool decimal_comma;
    double azimuth;
  } bearings[] = {{"N37W", false, 323}, {"N37E", false, 37},      {"S20E", false, 160},
                  {"S20W", false, 200}, {"n 37 w", false, 323},   {"N0E", false, 0},
                  {"N0W", false, 0},    {"N90E", false, 90},      {"S90W", false, 270},
                  {"S0E", false, 180},  {"N37.5W", false, 322.5}, {"N37,5W", true, 322.5}};
  for (const auto& b : bearings) {
    double azimuth = -1.0;
    EXPECT_TRUE(quadrant_bearing(b.text, b.decimal_comma, azimuth)) << b.text;
    EXPECT_DOUBLE_EQ(azimuth, b.azimuth) << b.text;
  }
  // "N37,5W" is refused here only because decimal_comma is false; the table above reads the same
  // text with it true.
  for (const char* bad :
       {"N100E", "N-5E", "E37N", "N37", "37W", "NW", "N37X", "N+5E", "N W", "N37,5W", "Nnan E"}) {
    double azimuth;
    EXPECT_FALSE(quadrant_bearing(bad, false, azimuth)) << bad;
  }
}

TEST(CellValues, DipsWithTheirSide) {
  // Where sided is false, the side of 0 is a filler and is not compared. "1e1" must read as the
  // number 10, its e not taken for east.
  const struct {
    const char* text;
    double value;
    bool sided;
    double side;
  } good[] = {{"73", 73, false, 0},        {"73NE", 73, true, 45},      {"19 E", 19, true, 90},
              {"35.5sw", 35.5, true, 225}, {" 8 NNW ", 8, true, 337.5}, {"1e1", 10, false, 0}};
  for (const auto& g : good) {
    SidedAngle angle;
    ASSERT_TRUE(sided_angle(g.text, false, angle)) << g.text;
    EXPECT_EQ(angle.value, g.value) << g.text;
    EXPECT_EQ(angle.sided, g.sided) << g.text;
    if (g.sided) {
      EXPECT_EQ(angle.side, g.side) << g.text;
    }
  }
  SidedAngle comma;
  ASSERT_TRUE(sided_angle("35,5 SW", true, comma));
  EXPECT_EQ(comma.value, 35.5);
  for (const char* bad : {"4O", "73XY", "NE", "73 N E", "35°", "NE73"}) {
    SidedAngle angle;
    EXPECT_FALSE(sided_angle(bad, false, angle)) << bad;
  }
}

TEST(CellValues, PairsInOneCell) {
  // "73/" is still a pair, with an empty second half, so a caller can tell a missing value from a
  // cell that holds no pair.
  const struct {
    const char* text;
    bool pair;
    const char* first;
    const char* second;
  } cases[] = {{"73/053", true, "73", "053"},
               {" N37W / 73NE ", true, "N37W", "73NE"},
               {"73/", true, "73", ""},
               {"73", false, "", ""},
               {"1/2/3", false, "", ""}};
  for (const auto& c : cases) {
    std::string_view a, b;
    ASSERT_EQ(split_pair(c.text, a, b), c.pair) << c.text;
    if (!c.pair) continue;
    EXPECT_EQ(a, c.first);
    EXPECT_EQ(b, c.second);
  }
}

// The side of dip against the two directions normal to the strike.
TEST(CellValues, SideOfDipFromTheStrike) {
  // For strike 323 the right-hand normal is 53 and the left-hand one 233; side 45 is 8 degrees
  // from the first and 172 from the second, so it dips right. For strike 45 and side 45 both
  // normals are 90 away, and neither can be chosen.
  const struct {
    double strike, side;
    bool known, right;
  } cases[] = {
      {323, 45, true, true},    // N37W 73NE: dips to the right
      {143, 45, true, false},   // the same plane, its strike the other way
      {190, 90, true, false},   // 190 19 E: dip direction 100
      {10, 90, true, true},     // the same plane by the right-hand rule
      {0, 270, true, false},    // strike north, dipping west
      {45, 45, false, false},   // the side along the strike
      {45, 225, false, false},  // and its other end
      {359, 90, true, true},    // across north
  };
  for (const auto& c : cases) {
    // Preset to the wrong answer, so a result left unset fails.
    bool right = !c.right;
    EXPECT_EQ(dips_right(c.strike, c.side, right), c.known) << c.strike << " " << c.side;
    if (c.known) {
      EXPECT_EQ(right, c.right) << c.strike << " " << c.side;
    }
  }
  // The difference is the shorter way round, from 0 to 180: 350 to 10 is 20 across north, not 340,
  // and whole turns drop out.
  EXPECT_EQ(azimuth_difference(350, 10), 20);
  EXPECT_EQ(azimuth_difference(10, 190), 180);
  EXPECT_EQ(azimuth_difference(720, 0), 0);
}

}  // namespace
}  // namespace kvx::plot
