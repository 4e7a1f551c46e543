// Pictures looked at as pixels: a PNG read with the system's libpng (when
// the tests were built with it, KVX_HAVE_PNG), its colours compared, and
// the net's frame found in the SVG the PNG was drawn from.
#pragma once

#ifdef KVX_HAVE_PNG
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <png.h>
#include <string>
#include <vector>

#include "plot/xml_check.h"

namespace kvx_test {

struct Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> rgba;
  // The pixel at a point of the picture in mm, at px_per_mm pixels a mm.
  std::array<int, 3> at(double x_mm, double y_mm, double px_per_mm) const {
    const auto x = static_cast<unsigned>(std::lround(x_mm * px_per_mm));
    const auto y = static_cast<unsigned>(std::lround(y_mm * px_per_mm));
    const std::size_t k = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[k], rgba[k + 1], rgba[k + 2]};
  }
};

inline bool read_png(const std::filesystem::path& path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = png.width;
  image.height = png.height;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

inline void expect_colour(const std::array<int, 3>& got, const std::array<int, 3>& want,
                          const char* what) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 12) << what << " channel " << k;
}

// The net's frame (mm) from the picture's primitive circle.
struct NetFrame {
  double cx, cy, r;
};
inline NetFrame frame_of(const std::string& svg) {
  const XmlCheck xml = check_xml(svg);
  for (const auto& e : xml.elements) {
    if (e.name == "circle" && e.attributes.count("class") &&
        e.attributes.at("class") == "primitive") {
      return {std::stod(e.attributes.at("cx")), std::stod(e.attributes.at("cy")),
              std::stod(e.attributes.at("r"))};
    }
  }
  return {0, 0, 0};
}

}  // namespace kvx_test
#endif
