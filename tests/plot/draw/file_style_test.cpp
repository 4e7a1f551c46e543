#include "plot/draw/file_style.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>

namespace kvx::plot {

using namespace orient;
namespace {

// Files 1 to 7 get the palette as circles, 8 the first colour as a square;
// no two files of hundreds look alike, and every colour is a colour.
TEST(FileStyle, NoTwoFilesAlike) {
  const std::string palette[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                 "#e69f00", "#56b4e9", "#000000"};
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(file_style(k).colour, palette[k]);
    EXPECT_EQ(file_style(k).shape, MarkerShape::circle);
    EXPECT_TRUE(file_style(k).dash.empty());
  }
  EXPECT_EQ(file_style(7).colour, palette[0]);
  EXPECT_EQ(file_style(7).shape, MarkerShape::square);
  EXPECT_FALSE(file_style(7).dash.empty());
  EXPECT_EQ(file_style(14).shape, MarkerShape::triangle);

  const std::regex colour("#[0-9a-f]{6}");
  std::set<std::pair<std::string, MarkerShape>> seen;
  for (std::size_t k = 0; k < 500; ++k) {
    const FileStyle style = file_style(k);
    EXPECT_TRUE(std::regex_match(style.colour, colour)) << k << " " << style.colour;
    EXPECT_TRUE(seen.insert({style.colour, style.shape}).second) << "file " << k + 1;
  }
}

// Every shape is a closed polygon centred on its point, as large as the
// circle it stands for.
TEST(FileStyle, OutlinesCentredAndSized) {
  for (MarkerShape shape : {MarkerShape::square, MarkerShape::triangle, MarkerShape::diamond,
                            MarkerShape::inverted_triangle, MarkerShape::cross}) {
    std::string d;
    PathData path(d);
    append_marker(path, shape, 50.0, 20.0, 10.0);
    ASSERT_EQ(d.front(), 'M');
    ASSERT_EQ(d.back(), 'Z');
    // The polygon's area and centroid (shoelace) from its corners.
    std::vector<std::pair<double, double>> corners;
    const std::regex number_pair("[ML](-?[0-9.]+) (-?[0-9.]+)");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), number_pair);
         it != std::sregex_iterator(); ++it) {
      corners.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    }
    ASSERT_GE(corners.size(), 3u);
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const auto [x0, y0] = corners[k];
      const auto [x1, y1] = corners[(k + 1) % corners.size()];
      const double cross = x0 * y1 - x1 * y0;
      area += cross / 2.0;
      cx += (x0 + x1) * cross;
      cy += (y0 + y1) * cross;
    }
    cx /= 6.0 * area;
    cy /= 6.0 * area;
    const double circle = 3.14159265 * 100.0;
    EXPECT_NEAR(std::fabs(area), circle, 0.01 * circle) << d;
    EXPECT_NEAR(cx, 50.0, 0.05) << d;
    // Triangles sit on their centroid.
    EXPECT_NEAR(cy, 20.0, 0.05) << d;
  }
}

}  // namespace
}  // namespace kvx::plot
