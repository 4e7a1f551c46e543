#include "plot/svg/svg_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "orient/attitude.h"
#include "orient/projection.h"

namespace kvx::plot {
namespace {

using namespace orient;

// The escaping of a line of text, as every element and attribute gets it.
std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

// The Bezier pieces of a drawn great circle stay within a hundredth of a
// millimetre (plus rounding) of the true curve, on a net of 60 mm radius.
TEST(Curves, BezierPiecesFollowTheGreatCircle) {
  const Frame frame{100.0, 100.0, 60.0};
  for (Net net : {Net::equal_area, Net::equal_angle}) {
    for (double dip : {5.0, 45.0, 80.0, 90.0}) {
      std::string d;
      auto g = [&](double t) { return great_circle_direction(20.0, dip, t); };
      append_curve(d, net, frame, g, 0.0, 180.0, 12);
      // Walk the path: M x y c (6 numbers) * 12, relative.
      std::size_t pos = 1;
      auto next = [&] {
        std::size_t used = 0;
        while (d[pos] == ' ' || d[pos] == 'c') ++pos;
        const double v = std::stod(d.substr(pos), &used);
        pos += used;
        return v;
      };
      double x = next();
      double y = next();
      for (int k = 0; k < 12; ++k) {
        double v[6];
        for (double& value : v) value = next();
        // The point of the piece at its middle parameter.
        const double bx = x + 0.375 * (v[0] + v[2]) + 0.125 * v[4];
        const double by = y + 0.375 * (v[1] + v[3]) + 0.125 * v[5];
        const Point truth = project(net, g(15.0 * k + 7.5));
        EXPECT_NEAR(bx, frame.page_x(truth), 0.02) << dip << " piece " << k;
        EXPECT_NEAR(by, frame.page_y(truth), 0.02) << dip << " piece " << k;
        x += v[4];
        y += v[5];
      }
      const Point end = project(net, g(180.0));
      EXPECT_NEAR(x, frame.page_x(end), 0.006);
      EXPECT_NEAR(y, frame.page_y(end), 0.006);
    }
  }
}

TEST(SvgText, NumbersAndEscapes) {
  EXPECT_EQ(number_text(12.5), "12.5");
  EXPECT_EQ(number_text(3.0), "3");
  EXPECT_EQ(number_text(-0.001), "0");
  EXPECT_EQ(number_text(-2.456), "-2.46");
  EXPECT_EQ(escaped("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  EXPECT_EQ(escaped("caf\xC3\xA9"), "caf\xC3\xA9");
  // Bytes that are not UTF-8 (a Latin-1 e acute) and control characters.
  EXPECT_EQ(escaped("caf\xE9!"), "caf\xEF\xBF\xBD!");
  EXPECT_EQ(escaped(std::string("a\x01"
                                "b")),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(escaped("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  // U+FFFE and U+FFFF are UTF-8 but no XML characters; U+FFFD and U+FFFC,
  // and U+10FFFF, are.
  EXPECT_EQ(escaped("a\xEF\xBF\xBE"
                    "b\xEF\xBF\xBF"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(escaped("\xEF\xBF\xBD\xEF\xBF\xBC\xF4\x8F\xBF\xBF"),
            "\xEF\xBF\xBD\xEF\xBF\xBC\xF4\x8F\xBF\xBF");
  // Tab, line feed and carriage return: replaced in a line, kept (but the
  // carriage return) in a style sheet.
  EXPECT_EQ(escaped("a\tb\nc\rd"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD"
            "d");
  std::string sheet;
  append_escaped(sheet, "a\tb\nc\rd'\"", TextKind::sheet);
  EXPECT_EQ(sheet,
            "a\tb\nc\xEF\xBF\xBD"
            "d'\"");
}

// Numbers as the pictures write them, against printf's rounding of the
// value rounded to hundredths.
TEST(SvgText, NumbersAgreeWithPrintf) {
  auto reference = [](double value, int decimals) {
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::round(value * scale) / scale);
    std::string s = text;
    if (decimals > 0) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? std::string("0") : s;
  };
  std::uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
  };
  for (int k = 0; k < 50000; ++k) {
    const double magnitude = std::pow(10.0, 12.0 * next() - 4.0);
    const double value = (next() < 0.5 ? -1 : 1) * magnitude;
    for (int decimals : {0, 1, 2, 3}) {
      ASSERT_EQ(number_text(value, decimals), reference(value, decimals)) << value;
    }
  }
  for (double value : {0.005, 0.015, 1.005, 2.675, -0.005, -0.0049, 1e15, -4.6e13, 1e300, 123.4}) {
    EXPECT_EQ(number_text(value), reference(value, 2)) << value;
  }
}

// Exact relative path data: positions in hundredths, each relative to the
// last point reached; a number follows the command letter directly, else a
// space unless it is negative.
TEST(SvgText, RelativePathData) {
  std::string out;
  PathData d(out);
  d.start({10.004, 20.006});  // 10 20.01
  d.command('l');
  d.to({11.5, 20.01});  // 1.5 0
  EXPECT_TRUE(d.at_current({11.504, 20.0149}));
  d.to({11.0, 19.0});      // -0.5 -1.01
  d.offset({12.0, 19.0});  // 1 0, the point stays
  d.to({10.0, 19.02});     // -1 0.02
  d.close_ring();
  EXPECT_EQ(out, "M10 20.01l1.5 0-0.5-1.01 1 0-1 0.02z");
}

}  // namespace
}  // namespace kvx::plot
