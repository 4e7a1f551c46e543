#include "plot/text/wording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "orient/statistics_of.h"
#include "plot/text/numbers.h"

namespace kvx::plot {
namespace {

using Obs = truedip::Observation<double>;
constexpr auto kTwo = truedip::RecordCase::two_dips;
constexpr auto kStrike = truedip::RecordCase::dip_and_strike;

// The reason of each kind of record in words, with the angle that makes it.
TEST(Wording, ReasonsOfWideRegions) {
  const struct {
    Obs record;
    const char* text;
  } cases[] = {
      {{40, 10, 50, 22, kTwo}, "measurement directions 12\xC2\xB0 apart"},
      {{40, 10, 50, 14.5, kTwo}, "measurement directions 4.5\xC2\xB0 apart"},
      {{3, 10, 4, 100, kTwo}, "apparent dips under 5\xC2\xB0"},
      {{3, 10, 0, 100, kStrike}, "apparent dip under 5\xC2\xB0"},
      {{82, 10, 85, 100, kTwo}, "apparent dips over 80\xC2\xB0"},
      {{30, 28, 0, 20, kStrike}, "direction 8.0\xC2\xB0 from the strike"},
      {{30, 10, 50, 100, kTwo}, "large reading errors"},
      {{70, 0, 70, 45, kTwo},
       "measured lines 15\xC2\xB0 apart (directions 45\xC2\xB0 apart, apparent dips 70\xC2\xB0 and "
       "70\xC2\xB0)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reason_text(orient::wide_reason(c.record), c.record), c.text);
  }
}

// The reasons of a group speak of lines where its axes are lines, and a
// multimodal group's names its maxima and --sets.
TEST(Wording, GroupReasons) {
  const orient::Vec3 axis = orient::line_direction(30.0, 40.0);
  const struct {
    std::vector<orient::Vec3> axes;
    const char* poles;
    const char* lines;
  } cases[] = {
      {{}, "no poles", "no lines"},
      {{axis}, "a single pole: no spread to measure", "a single line: no spread to measure"},
      {{axis, axis, axis}, "identical poles: k is infinite", "identical lines: k is infinite"},
  };
  for (const auto& c : cases) {
    orient::RunStatistics poles({"a.csv"});
    orient::RunStatistics lines({"a.csv"}, orient::AxisKind::lines);
    for (const orient::Vec3& v : c.axes) {
      poles.add(0, v);
      lines.add(0, v);
    }
    EXPECT_EQ(fisher_reason_text(poles.groups()[0].statistics), c.poles);
    EXPECT_EQ(fisher_reason_text(lines.groups()[1].statistics), c.lines);
  }
  orient::AxialStatistics s = kvx_test::statistics_of({axis, orient::line_direction(200.0, 10.0)});
  orient::mark_multimodal(s, {{orient::line_direction(45.0, 30.0), 9.0, 9.0},
                              {orient::line_direction(210.0, 60.0), 4.0, 3.0}});
  EXPECT_EQ(fisher_reason_text(s),
            "multimodal: the poles fall in several sets, density maxima at 045/30 and 210/60; no "
            "pooled mean, k or cone: see each set with --sets");
  EXPECT_EQ(shape_name(s.shape), std::string("multimodal"));
  orient::mark_multimodal(s);
  EXPECT_EQ(fisher_reason_text(s),
            "multimodal: the poles fall in several sets (--sets); no pooled mean, k or cone");
  EXPECT_EQ(shape_reason_text(kvx_test::statistics_of({axis, axis})),
            "too few poles to tell a girdle from a cluster: taken as a cluster");
}

// The forms of angles and attitudes, each written alike everywhere.
TEST(Numbers, AnglesAndAttitudes) {
  EXPECT_EQ(degrees_text(8.0), "8.0\xC2\xB0");
  EXPECT_EQ(degrees_text(9.94), "9.9\xC2\xB0");
  EXPECT_EQ(degrees_text(9.96), "10\xC2\xB0");
  // The binary value rounded as printf rounds it, ties of whole and half
  // degrees (the readings' own tenths) included: 12.5 -> "12", 13.5 -> "14".
  for (const double angle : {0.0, -0.0, 0.05, 0.25, 2.25, 9.25, 9.949999, 9.95, 12.5, 13.5, 45.5,
                             89.95, 179.5, -3.25, 1e20, 1e300}) {
    char expected[400];
    std::snprintf(expected, sizeof expected, angle < 9.95 ? "%.1f\xC2\xB0" : "%.0f\xC2\xB0", angle);
    EXPECT_EQ(degrees_text(angle), expected) << angle;
  }
  EXPECT_EQ(fixed_text(3.0, 1), "3.0");
  EXPECT_EQ(fixed_text(0.125, 2), "0.12");  // printf's rounding of the binary value
  EXPECT_EQ(strike_dip_text({359.6, 4.4}), "000/04");
  EXPECT_EQ(strike_dip_text({45.0, 30.0}), "045/30");
  // A horizontal axis by the one rule: the trend that puts its plane's
  // strike in [0, 180).
  EXPECT_EQ(trend_plunge_text({0.0, -1.0, 0.0}), "000/00");
  EXPECT_EQ(trend_plunge_text({1.0, 0.0, 0.0}), "270/00");
  EXPECT_EQ(colour_text(255, 0, 16), "#ff0010");
}

// A plane in both notations: the dip direction 90 degrees clockwise of the
// strike by the right-hand rule, both rounded alike so that one plane never
// reads as two (269.6 is 270, so 000 and not 359 or 360).
TEST(Numbers, PlanesInBothNotations) {
  const struct {
    orient::StrikeDip plane;
    const char* rhr;
    const char* dipdir;
  } cases[] = {
      {{45.0, 30.0}, "045/30", "135/30"},  {{0.0, 0.0}, "000/00", "090/00"},
      {{269.6, 40.2}, "270/40", "000/40"}, {{270.4, 40.0}, "270/40", "000/40"},
      {{359.6, 89.6}, "000/90", "090/90"}, {{180.0, 55.5}, "180/56", "270/56"},
      {{301.0, 84.0}, "301/84", "031/84"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plane_text(c.plane, Notation::rhr), c.rhr) << c.plane.strike;
    EXPECT_EQ(plane_text(c.plane, Notation::dip_direction), c.dipdir) << c.plane.strike;
    EXPECT_EQ(dip_direction_dip_text(c.plane), c.dipdir);
  }
  EXPECT_EQ(notation_of_option("dipdir"), Notation::dip_direction);
  EXPECT_EQ(notation_of_option("rhr"), Notation::rhr);
  EXPECT_FALSE(notation_of_option("strike").has_value());
  EXPECT_EQ(notation_text(Notation::dip_direction),
            "planes as dip direction/dip; lines and axes as trend/plunge");
}

}  // namespace
}  // namespace kvx::plot
