// The marks as a reader sees them, rendered by a real SVG renderer
// (rsvg-convert) and looked at as pixels: every pole stands out from the
// band under it by a contrast of 3:1 or more (the contrast of WCAG 2, by
// relative luminance), and a cone of 2 degrees shows round its mean at the
// width of a column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "plot/path_check.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/png_image.h"
#include "plot/xml_check.h"

namespace kvx::plot::marks_render_test {

namespace {

#ifdef KVX_HAVE_PNG
using kvx_test::check_xml;
using kvx_test::Image;
using kvx_test::on_path;
using kvx_test::plane;
using kvx_test::PlotRun;
using kvx_test::read_file;
using kvx_test::read_png;
using kvx_test::Rec;
using kvx_test::results_text;
using kvx_test::run_korvanplot;
using kvx_test::TempDir;
using kvx_test::with_class;
using kvx_test::write_file;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;
namespace fs = std::filesystem;

constexpr double kPixelsPerMm = 20.0;  // 508 dots per inch

// The SVG text rendered to an image at kPixelsPerMm.
Image rendered(const TempDir& dir, const std::string& svg, const std::string& name) {
  write_file(dir / (name + ".svg"), svg);
  kvx_test::RunSettings settings;
  settings.program = "rsvg-convert";
  settings.args = {"-d",
                   "508",
                   "-p",
                   "508",
                   "-o",
                   (dir / (name + ".png")).string(),
                   (dir / (name + ".svg")).string()};
  EXPECT_EQ(kvx_test::run_program(dir, "", settings).status, 0);
  Image image;
  EXPECT_TRUE(read_png(dir / (name + ".png"), image));
  return image;
}

// WCAG 2's relative luminance of an sRGB colour, and the contrast of two.
double luminance(const std::array<int, 3>& rgb) {
  double l = 0.0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (std::size_t k = 0; k < 3; ++k) {
    const double c = rgb[k] / 255.0;
    l += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return l;
}
double contrast(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The SVG without one element (by the start of its tag) and what it holds.
std::string without(std::string svg, const std::string& start, const std::string& end) {
  const std::size_t at = svg.find(start);
  if (at == std::string::npos) return svg;
  const std::size_t stop = svg.find(end, at);
  return svg.erase(at, stop + end.size() - at);
}

std::string korvanplot_svg(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  all.insert(all.end(), {"-o", (dir / "p.svg").string()});
  const PlotRun run = run_korvanplot(all);
  EXPECT_EQ(run.status, 0) << run.err;
  return read_file(dir / "p.svg");
}

// A dense cluster (file 1) whose density runs from the palest band to the
// darkest, a second file's vermillion poles in a row across it, one every 3
// degrees, and a table's lines in a row beside it: each probe pole, rendered, against the same
// picture without the probes. Round each probe, along rays every 22.5 degrees from just inside its
// edge to past its halo, the strongest contrast with what lies under it there must reach 3:1 on
// every ray, so the whole outline shows: on the white net, on the pale yellows (by the dark edge)
// and on the dark reds (by the white halo).
TEST(MarksRendered, EveryPoleStandsOutFromTheBandUnderIt) {
  if (!on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
  TempDir dir;
  std::vector<Rec> cluster;
  for (int k = 0; k < 240; ++k) {
    cluster.push_back(plane(120.0 + (k % 11) * 0.8 - 4.0, 40.0 + (k % 7) * 0.9 - 2.7));
  }
  std::vector<Rec> probes;
  for (int k = -10; k <= 10; ++k) probes.push_back(plane(120.0, 40.0 + 3.0 * k));
  write_file(dir / "dense.txt", results_text("dense", cluster));
  write_file(dir / "probes.txt", results_text("probes", probes));
  // Lines in a row across the cluster too, beside the poles' row.
  std::string lines = "trend,plunge\n";
  for (int k = -10; k <= 10; k += 2) lines += "214," + std::to_string(50 + 3 * k) + "\n";
  write_file(dir / "lines.csv", lines);
  const std::string svg =
      korvanplot_svg(dir, {(dir / "dense.txt").string(), (dir / "probes.txt").string(),
                           (dir / "lines.csv").string(), "--contours"});
  // The probes and the lines with their halos left out: the picture under them.
  std::string under = without(svg, "<path class=\"halo file-2\"", "/>");
  const std::size_t poles = under.find("<g class=\"poles\"");
  ASSERT_NE(poles, std::string::npos);
  under = under.substr(0, poles) + without(under.substr(poles), "<g class=\"file-2\"", "</g>");
  under = without(under, "<g class=\"lines\"", "</g>\n</g>");
  ASSERT_NE(under, svg);
  const Image full = rendered(dir, svg, "full");
  const Image bare = rendered(dir, under, "bare");

  const XmlCheck xml = check_xml(svg);
  std::vector<const XmlElement*> marks;
  for (const XmlElement* e : with_class(xml, "circle", "pole")) {
    if (e->parent_class == "file-2") marks.push_back(e);
  }
  ASSERT_EQ(marks.size(), probes.size());
  // The mean of all planes and its cone are drawn over the poles near the
  // core: the probes under them are not looked at.
  const auto centre = with_class(xml, "circle", "mean-centre").at(0);
  const double mean_x = std::stod(centre->attributes.at("cx"));
  const double mean_y = std::stod(centre->attributes.at("cy"));
  const kvx_test::PathCheck cone =
      kvx_test::check_path(with_class(xml, "path", "cone").at(0)->attributes.at("d"));
  double cone_reach = 0.0;
  for (const auto& sub : cone.subpaths) {
    for (const auto& p : sub)
      cone_reach = std::max(cone_reach, std::hypot(p.x - mean_x, p.y - mean_y));
  }
  std::erase_if(marks, [&](const XmlElement* m) {
    return std::hypot(std::stod(m->attributes.at("cx")) - mean_x,
                      std::stod(m->attributes.at("cy")) - mean_y) < cone_reach + 1.0;
  });
  ASSERT_GE(marks.size(), probes.size() - 4);
  std::set<std::array<int, 3>> grounds;
  double darkest = 1.0;
  for (const XmlElement* m : marks) {
    const double cx = std::stod(m->attributes.at("cx"));
    const double cy = std::stod(m->attributes.at("cy"));
    const double r = std::stod(m->attributes.at("r"));
    const std::array<int, 3> ground = bare.at(cx, cy, kPixelsPerMm);
    grounds.insert(ground);
    darkest = std::min(darkest, luminance(ground));
    double weakest = 1e9;
    for (int ray = 0; ray < 16; ++ray) {
      const double a = ray * 3.14159265358979 / 8.0;
      double best = 1.0;
      for (double d = r - 0.05; d <= r + 0.3; d += 0.02) {
        const double x = cx + d * std::cos(a);
        const double y = cy + d * std::sin(a);
        best = std::max(best, contrast(full.at(x, y, kPixelsPerMm), bare.at(x, y, kPixelsPerMm)));
      }
      weakest = std::min(weakest, best);
    }
    EXPECT_GE(weakest, 3.0) << "the probe at (" << cx << ", " << cy << ") on #" << std::hex
                            << ground[0] << " " << ground[1] << " " << ground[2];
  }
  // Each line's plus sign: along each arm, from just inside its tip to past
  // its halo.
  auto plus_signs = with_class(xml, "path", "line");
  std::erase_if(plus_signs, [](const XmlElement* e) { return e->parent_class == "legend"; });
  ASSERT_EQ(plus_signs.size(), 11u);
  for (const XmlElement* m : plus_signs) {
    const kvx_test::PathCheck outline = kvx_test::check_path(m->attributes.at("d"));
    ASSERT_TRUE(outline.ok) << outline.error;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& p : outline.subpaths.at(0)) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
      y1 = std::max(y1, p.y);
    }
    const double cx = (x0 + x1) / 2.0;
    const double cy = (y0 + y1) / 2.0;
    const double arm = (x1 - x0) / 2.0;
    for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}}) {
      double best = 1.0;
      for (double d = arm - 0.05; d <= arm + 0.3; d += 0.02) {
        const double x = cx + d * dx;
        const double y = cy + d * dy;
        best = std::max(best, contrast(full.at(x, y, kPixelsPerMm), bare.at(x, y, kPixelsPerMm)));
      }
      EXPECT_GE(best, 3.0) << "the line at (" << cx << ", " << cy << ")";
    }
  }
  // The probes lay on the palest grounds (the net, the first band) and on
  // the darkest, and on many between.
  double palest = 0.0;
  for (const auto& g : grounds) palest = std::max(palest, luminance(g));
  EXPECT_GT(palest, 0.85);
  EXPECT_GE(grounds.size(), 8u);
  EXPECT_LT(darkest, 0.1);
}

// The mean of a tight cluster (alpha95 near 2 degrees) at 85 and 174 mm:
// its marker (or its centre alone, when the cone leaves no room for one)
// drawn before its cone and clear of it on every side, the cone's outline
// dark on a white halo.
TEST(MarksRendered, ATwoDegreeConeShowsRoundItsMeanInAColumn) {
  if (!on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
  TempDir dir;
  std::vector<Rec> tight;
  for (int k = 0; k < 40; ++k) {
    tight.push_back(plane(200.0 + (k % 5) * 5.5 - 11.0, 30.0 + (k % 8) * 2.6 - 9.1));
  }
  write_file(dir / "r.txt", results_text("tight", tight));
  ASSERT_EQ(run_korvanplot(
                {(dir / "r.txt").string(), "--no-picture", "--stats", (dir / "s.json").string()})
                .status,
            0);
  std::smatch alpha;
  const std::string stats = read_file(dir / "s.json");
  ASSERT_TRUE(std::regex_search(stats, alpha, std::regex("\"alpha95\": ?([0-9.]+)")));
  EXPECT_GT(std::stod(alpha[1]), 1.5);
  EXPECT_LT(std::stod(alpha[1]), 2.5);

  for (const char* width : {"85", "174"}) {
    const std::string svg = korvanplot_svg(dir, {(dir / "r.txt").string(), "--width", width});
    const XmlCheck xml = check_xml(svg);
    auto on_net = [](std::vector<const XmlElement*> list) {
      std::erase_if(list, [](const XmlElement* e) { return e->parent_class == "legend"; });
      return list;
    };
    const auto means = on_net(with_class(xml, "path", "mean"));
    const auto centres = on_net(with_class(xml, "circle", "mean-centre"));
    const auto cones = with_class(xml, "path", "cone");
    ASSERT_LE(means.size(), 1u);
    ASSERT_EQ(cones.size(), 1u);
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_LT(centres[0], cones[0]) << "the cone is drawn over the mean";
    const double cx = std::stod(centres[0]->attributes.at("cx"));
    const double cy = std::stod(centres[0]->attributes.at("cy"));
    auto distances = [&](const XmlElement* e) {
      std::vector<double> reach;
      const kvx_test::PathCheck path = kvx_test::check_path(e->attributes.at("d"));
      EXPECT_TRUE(path.ok) << path.error;
      for (const auto& sub : path.subpaths) {
        for (const auto& p : sub) reach.push_back(std::hypot(p.x - cx, p.y - cy));
      }
      return reach;
    };
    // The marker's outer edge (its outline 0.35 mm wide), or the centre's.
    double marker = std::stod(centres[0]->attributes.at("r"));
    if (!means.empty()) {
      const std::vector<double> corners = distances(means[0]);
      marker = *std::max_element(corners.begin(), corners.end()) + 0.175;
    }
    const std::vector<double> ring = distances(cones[0]);
    const double cone_inner = *std::min_element(ring.begin(), ring.end()) - 0.15;
    EXPECT_GE(cone_inner - marker, 0.25) << width << ": " << marker << " " << cone_inner;
    // The region is an ellipse shaped like the data: along each ray its
    // inner edge is where the outline's point nearest that ray lies.
    std::vector<kvx_test::PathPoint> outline;
    for (const auto& sub : kvx_test::check_path(cones[0]->attributes.at("d")).subpaths) {
      outline.insert(outline.end(), sub.begin(), sub.end());
    }
    auto inner_along = [&](double a) {
      double best = 4.0;
      double reach = 0.0;
      for (const auto& q : outline) {
        const double off =
            std::remainder(std::atan2(q.y - cy, q.x - cx) - a, 2.0 * 3.14159265358979);
        if (std::fabs(off) < best) {
          best = std::fabs(off);
          reach = std::hypot(q.x - cx, q.y - cy);
        }
      }
      return reach - 0.15;
    };

    const Image image = rendered(dir, svg, "cone");
    for (int ray = 0; ray < 12; ++ray) {
      const double a = ray * 3.14159265358979 / 6.0;
      const double ray_inner = inner_along(a);
      auto at = [&](double d) {
        return image.at(cx + d * std::cos(a), cy + d * std::sin(a), kPixelsPerMm);
      };
      // The cone's halo white on its inner side, whatever lies within.
      EXPECT_GT(luminance(at(ray_inner - 0.1)), 0.8) << width << " ray " << ray;
      double darkest = 1.0;
      for (double d = ray_inner; d <= ray_inner + 0.45; d += 0.03) {
        darkest = std::min(darkest, luminance(at(d)));
      }
      EXPECT_LT(darkest, 0.2) << width << " ray " << ray;
    }
  }
}
#endif

}  // namespace

}  // namespace kvx::plot::marks_render_test
