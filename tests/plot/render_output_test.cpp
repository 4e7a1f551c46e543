// PDF and PNG written by korvanplot itself (built with librsvg and cairo):
// the PDF's page the picture's size, the PNG's pixels the poles' colours
// where the poles are projected, at the resolution asked for.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/png_image.h"
#include "plot/xml_check.h"

namespace kvx::plot::render_output_test {

using namespace kvx::orient;
namespace {

using kvx_test::build_dir;
using kvx_test::plane;
using kvx_test::read_file;
using kvx_test::results_text;
using kvx_test::run_korvanplot_in;
using kvx_test::TempDir;
using kvx_test::write_file;
namespace fs = std::filesystem;

// True when the program says it was built without a renderer.
bool no_renderer(const kvx_test::RunResult& r) {
  return r.status == 2 && r.err == "korvanplot: " + std::string(kNoRenderer) + "\n";
}

// The width and height (mm) of the SVG picture.
std::pair<double, double> svg_size(const std::string& svg) {
  const kvx_test::XmlCheck xml = kvx_test::check_xml(svg);
  const auto& root = xml.elements.at(0).attributes;
  return {std::stod(root.at("width")), std::stod(root.at("height"))};
}

// The PDF is one page of the picture's size in points; at both widths.
TEST(DirectOutput, PdfPageIsThePicturesSize) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(90, 30), plane(0, 60), plane(45, 45)}));
  for (const std::string width : {"174", "85"}) {
    const kvx_test::RunResult r = run_korvanplot_in(
        dir, {(dir / "r.txt").string(), "--width", width, "-o", (dir / "f.pdf").string()});
    if (no_renderer(r)) GTEST_SKIP() << "built without librsvg and cairo";
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run_korvanplot_in(dir, {(dir / "r.txt").string(), "--width", width}).status, 0);
    const auto [w, h] = svg_size(read_file(dir / "r.svg"));
    const std::string pdf = read_file(dir / "f.pdf");
    EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 20);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    std::smatch box;
    ASSERT_TRUE(std::regex_search(pdf, box, std::regex("/MediaBox \\[ *0 0 ([0-9.]+) ([0-9.]+)")));
    EXPECT_NEAR(std::stod(box[1]), w / 25.4 * 72.0, 0.01) << width;
    EXPECT_NEAR(std::stod(box[2]), h / 25.4 * 72.0, 0.01) << width;
  }
  // --format pdf whatever the name's ending.
  const kvx_test::RunResult r = run_korvanplot_in(
      dir, {(dir / "r.txt").string(), "--format=pdf", "-o", (dir / "figure.out").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(read_file(dir / "figure.out").starts_with("%PDF-"));
}

#ifdef KVX_HAVE_PNG
// At 254 dots per inch, 10 pixels a millimetre: the image is the page's
// size, each file's pole shows in its colour where it is projected, the
// empty net white and the primitive black.
TEST(DirectOutput, PngPixelsAtThePoles) {
  TempDir dir;
  // File 1: its pole due north 30 degrees from the centre; file 2: due
  // west 60 degrees from it.
  write_file(dir / "a.txt", results_text("a", {plane(90, 30)}));
  write_file(dir / "b.txt", results_text("b", {plane(0, 60)}));
  const std::vector<std::string> inputs = {(dir / "a.txt").string(), (dir / "b.txt").string()};
  std::vector<std::string> args = inputs;
  args.insert(args.end(), {"--dpi", "254", "-o", (dir / "p.png").string()});
  const kvx_test::RunResult r = run_korvanplot_in(dir, args);
  if (no_renderer(r)) GTEST_SKIP() << "built without librsvg and cairo";
  ASSERT_EQ(r.status, 0) << r.err;
  args = inputs;
  args.insert(args.end(), {"-o", (dir / "p.svg").string()});
  ASSERT_EQ(run_korvanplot_in(dir, args).status, 0);
  const std::string svg = read_file(dir / "p.svg");
  const auto [w, h] = svg_size(svg);

  kvx_test::Image image;
  ASSERT_TRUE(kvx_test::read_png(dir / "p.png", image));
  EXPECT_NEAR(image.width, w * 10.0, 1.0);
  EXPECT_NEAR(image.height, h * 10.0, 1.0);
  const kvx_test::NetFrame f = kvx_test::frame_of(svg);
  ASSERT_GT(f.r, 0.0);
  const Point north = project(Net::equal_area, pole_of_plane(90, 30));
  const Point west = project(Net::equal_area, pole_of_plane(0, 60));
  kvx_test::expect_colour(image.at(f.cx + f.r * north.x, f.cy - f.r * north.y, 10),
                          {0x00, 0x72, 0xb2}, "pole of file 1");
  kvx_test::expect_colour(image.at(f.cx + f.r * west.x, f.cy - f.r * west.y, 10),
                          {0xd5, 0x5e, 0x00}, "pole of file 2");
  kvx_test::expect_colour(image.at(f.cx + 0.6 * f.r, f.cy - 0.6 * f.r, 10), {255, 255, 255},
                          "empty net");
  kvx_test::expect_colour(image.at(f.cx + f.r, f.cy, 10), {0, 0, 0}, "primitive");

  // The default resolution, 300 dots per inch.
  args = inputs;
  args.insert(args.end(), {"-o", (dir / "q.png").string()});
  ASSERT_EQ(run_korvanplot_in(dir, args).status, 0);
  ASSERT_TRUE(kvx_test::read_png(dir / "q.png", image));
  EXPECT_NEAR(image.width, w / 25.4 * 300.0, 1.0);
}
#endif

}  // namespace
}  // namespace kvx::plot::render_output_test
