// The picture as the renderer is given it (PDF, PNG): above a thousand
// poles, those of one look as paths of dots or outlines rather than an
// element each, at the same places as the SVG's elements, the net's clip
// only about those near the primitive; and the pixels the renderer makes
// of them those it makes of the elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/plot.h"
#include "plot/plot_support.h"
#include "plot/png_image.h"
#include "plot/xml_check.h"
#include "render/svg_render.h"

namespace kvx::plot::render_form_test {
namespace {

using kvx_test::plane;
using kvx_test::read_file;
using kvx_test::Rec;
using kvx_test::results_text;
using kvx_test::TempDir;
using kvx_test::write_file;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;
namespace fs = std::filesystem;

// The SVG korvanplot hands its renderer for these arguments (a PNG asked
// for), and the SVG it writes itself for them.
struct Forms {
  std::string rendered;
  std::string written;
};
Forms forms(const TempDir& dir, std::vector<std::string> args) {
  Forms f;
  std::ostringstream out;
  std::ostringstream err;
  const RenderSvg capture = [&](std::string_view svg, OutputFormat, int,
                                const std::function<void(std::string_view)>& write) {
    f.rendered = svg;
    write("png");
  };
  std::vector<std::string> png = args;
  png.insert(png.end(), {"-o", (dir / "p.png").string()});
  EXPECT_EQ(korvanplot(png, out, err, capture), 0) << err.str();
  args.insert(args.end(), {"-o", (dir / "p.svg").string()});
  EXPECT_EQ(korvanplot(args, out, err), 0) << err.str();
  f.written = read_file(dir / "p.svg");
  return f;
}

// Poles spread over the net, a tight set and some at the primitive (planes
// dipping 89 to 90 degrees).
std::vector<Rec> spread(int n) {
  std::vector<Rec> out;
  for (int k = 0; k < n; ++k) {
    if (k % 10 == 0) {
      out.push_back(plane(std::fmod(k * 7.3, 360.0), 89.0 + (k % 3) * 0.5));
    } else if (k % 3 == 0) {
      out.push_back(plane(120.0 + (k % 7) - 3.0, 40.0 + (k % 5) - 2.0));
    } else {
      out.push_back(plane(std::fmod(k * 137.508, 360.0), std::fmod(k * 0.61803, 1.0) * 88.0));
    }
  }
  return out;
}

using Points = std::vector<std::pair<long, long>>;  // hundredths of a millimetre

// The places of a path's subpaths: "M x y" (dots "Mx yHx").
Points moves_of(const std::string& d) {
  Points points;
  static const std::regex move("M(-?[0-9.]+) (-?[0-9.]+)");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), move); it != std::sregex_iterator();
       ++it) {
    points.emplace_back(std::lround(std::stod((*it)[1]) * 100),
                        std::lround(std::stod((*it)[2]) * 100));
  }
  return points;
}

TEST(RenderForm, ManyPolesAsPathsOfDotsWhereTheElementsAre) {
  TempDir dir;
  const int n = 2345;
  write_file(dir / "r.txt", results_text("t", spread(n)));
  const Forms f = forms(dir, {(dir / "r.txt").string()});
  const XmlCheck rendered = kvx_test::check_xml(f.rendered);
  const XmlCheck written = kvx_test::check_xml(f.written);
  ASSERT_TRUE(rendered.ok) << rendered.error;
  ASSERT_TRUE(written.ok) << written.error;

  // The SVG keeps an element a pole, as restyled by CSS.
  Points elements;
  for (const XmlElement& e : written.elements) {
    if (e.name == "circle" && e.attributes.count("class") && e.attributes.at("class") == "pole") {
      elements.emplace_back(std::lround(std::stod(e.attributes.at("cx")) * 100),
                            std::lround(std::stod(e.attributes.at("cy")) * 100));
    }
  }
  ASSERT_EQ(elements.size(), static_cast<std::size_t>(n));

  // The renderer's: no pole an element, the dots in paths of at most 50,
  // those in the net's clip at its edge, the others within it.
  const kvx_test::NetFrame net = kvx_test::frame_of(f.written);
  Points dots;
  int clipped = 0;
  for (const XmlElement& e : rendered.elements) {
    const auto cls = e.attributes.find("class");
    if (e.name == "g" && cls != e.attributes.end() && cls->second == "poles") {
      EXPECT_EQ(e.attributes.count("clip-path"), 0u);
    }
    if (cls == e.attributes.end()) continue;
    EXPECT_NE(cls->second, "pole") << e.name;
    if (e.name != "path" || cls->second != "dots") continue;
    const Points here = moves_of(e.attributes.at("d"));
    EXPECT_LE(here.size(), 50u);
    // A dot is a stroke of no length: "Mx yHx".
    EXPECT_TRUE(
        std::regex_match(e.attributes.at("d"), std::regex("(M(-?[0-9.]+) -?[0-9.]+H\\2)+")));
    const bool in_clip = e.parent_class.empty();  // the clip's group has no class
    for (const auto& [x, y] : here) {
      const double from_centre = std::hypot(static_cast<double>(x) / 100.0 - net.cx,
                                            static_cast<double>(y) / 100.0 - net.cy);
      if (in_clip) {
        ++clipped;
      } else {
        EXPECT_LT(from_centre, net.r - 0.25) << x << " " << y;
      }
    }
    dots.insert(dots.end(), here.begin(), here.end());
  }
  EXPECT_GT(clipped, 0);
  std::sort(elements.begin(), elements.end());
  std::sort(dots.begin(), dots.end());
  EXPECT_EQ(dots, elements);

  // Their look: dots as wide as the elements' circles, in the file's colour.
  double radius = 0.0;
  for (const XmlElement& e : written.elements) {
    if (e.name == "circle" && e.attributes.count("class") && e.attributes.at("class") == "pole") {
      radius = std::stod(e.attributes.at("r"));
    }
  }
  for (const XmlElement& e : rendered.elements) {
    if (e.name == "path" && e.attributes.count("class") && e.attributes.at("class") == "dots") {
      EXPECT_DOUBLE_EQ(std::stod(e.attributes.at("stroke-width")), 2.0 * radius);
    }
  }
  EXPECT_NE(f.rendered.find(".poles .dots { fill: none; stroke-linecap: round;"),
            std::string::npos);
  EXPECT_NE(f.rendered.find(".file-1 .dots { stroke: #0072b2; }"), std::string::npos);
  EXPECT_EQ(f.written.find(".dots"), std::string::npos);
}

// Sets in their shapes: the squares and triangles as filled outlines, the
// circles as dots, each set's own in its group; at a thousand poles or
// fewer the renderer is given the elements.
TEST(RenderForm, ShapesOfSetsAndFewPoles) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread(3000)));
  const Forms f = forms(dir, {(dir / "r.txt").string(), "--sets", "3"});
  const XmlCheck rendered = kvx_test::check_xml(f.rendered);
  std::map<std::string, std::size_t> marks;  // set -> markers
  int poles_depth = -1;                      // of the group of the poles, while in it
  for (const XmlElement& e : rendered.elements) {
    const auto cls = e.attributes.find("class");
    if (poles_depth >= 0 && e.depth <= poles_depth) poles_depth = -1;
    if (e.name == "g" && cls != e.attributes.end() && cls->second == "poles") {
      poles_depth = e.depth;
      continue;
    }
    if (poles_depth < 0 || e.name != "path" || cls == e.attributes.end()) continue;
    if (cls->second != "dots" && cls->second != "pole") continue;
    marks[e.parent_class.empty() ? "clipped" : e.parent_class] +=
        moves_of(e.attributes.at("d")).size();
    if (cls->second == "pole") {
      EXPECT_NE(e.attributes.at("d").find('Z'), std::string::npos);
    }
  }
  std::size_t total = 0;
  for (const auto& [set, count] : marks) total += count;
  EXPECT_EQ(total, 3000u);
  EXPECT_GT(marks["set-1"] + marks["set-2"] + marks["set-3"], 2000u);

  write_file(dir / "few.txt", results_text("t", spread(1000)));
  const Forms few = forms(dir, {(dir / "few.txt").string()});
  EXPECT_EQ(few.rendered.find("class=\"dots\""), std::string::npos);
  EXPECT_EQ(few.rendered, few.written);
}

#ifdef KVX_HAVE_PNG
// The renderer's pixels of the paths are those of the elements: poles apart
// (none over another) give the same picture but for the smoothing of the
// edges of the dots.
TEST(RenderForm, RenderedAsTheElements) {
  if (!render::available()) GTEST_SKIP() << "built without librsvg and cairo";
  TempDir dir;
  // Poles on a square lattice of the net 2.4 mm apart, none at its edge.
  std::vector<Rec> apart;
  for (double x = -0.96; x <= 0.96; x += 0.04) {
    for (double y = -0.96; y <= 0.96; y += 0.04) {
      if (std::hypot(x, y) > 0.95) continue;
      const orient::StrikeDip sd =
          orient::axis_plane(orient::unproject(orient::Net::equal_area, {x, y}));
      apart.push_back(plane(sd.strike, sd.dip));
    }
  }
  ASSERT_GT(apart.size(), 1000u);
  write_file(dir / "r.txt", results_text("t", apart));
  const Forms f = forms(dir, {(dir / "r.txt").string()});
  kvx_test::Image images[2];
  int k = 0;
  for (const std::string* svg : {&f.written, &f.rendered}) {
    std::string png;
    render::render_svg(*svg, render::Format::png, 200,
                       [&](std::string_view bytes) { png += bytes; });
    const fs::path path = dir / ("i" + std::to_string(k) + ".png");
    write_file(path, png);
    ASSERT_TRUE(kvx_test::read_png(path, images[k++]));
  }
  ASSERT_EQ(images[0].rgba.size(), images[1].rgba.size());
  double sum = 0.0;
  int largest = 0;
  for (std::size_t i = 0; i < images[0].rgba.size(); ++i) {
    const int d = std::abs(images[0].rgba[i] - images[1].rgba[i]);
    sum += d;
    largest = std::max(largest, d);
  }
  // Measured: 0.008 of 255 on average, 3 at most.
  EXPECT_LT(sum / static_cast<double>(images[0].rgba.size()), 0.02);
  EXPECT_LE(largest, 8);
}
#endif

}  // namespace
}  // namespace kvx::plot::render_form_test
