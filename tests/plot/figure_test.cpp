// The picture as a figure for print: its size and text sizes, where the
// legend goes, the contours' levels, methods and lines, the files' looks,
// the rose's options, and the options' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

namespace kvx::plot::figure_test {

using namespace kvx::orient;
namespace {

using kvx_test::all_text;
using kvx_test::check_xml;
using kvx_test::plane;
using kvx_test::PlotRun;
using kvx_test::read_file;
using kvx_test::read_picture;
using kvx_test::Rec;
using kvx_test::results_text;
using kvx_test::run_korvanplot;
using kvx_test::TempDir;
using kvx_test::with_class;
using kvx_test::write_file;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;
namespace fs = std::filesystem;

const XmlElement& first(const XmlCheck& xml, const std::string& name) {
  return *std::find_if(xml.elements.begin(), xml.elements.end(),
                       [&](const XmlElement& e) { return e.name == name; });
}

// Planes in a tight set round the pole of 120/40, and a few others.
std::vector<Rec> clustered(int n) {
  std::vector<Rec> out;
  for (int k = 0; k < n; ++k) {
    out.push_back(k % 10 == 9 ? plane(std::fmod(k * 37.0, 360.0), 10.0 + k % 80)
                              : plane(120.0 + (k % 7) - 3.0, 40.0 + (k % 5) - 2.0));
  }
  return out;
}

// The picture is as wide as asked, its viewBox the page in mm, and all its
// text 8 to 9 points at that size; the legend clear of the net: beside or
// below it on a page of 174 mm, below it on 85 mm.
TEST(Figure, PageSizeAndTextInPoints) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("North wall", clustered(60)));
  for (const double width : {174.0, 85.0, 60.0, 500.0}) {
    const std::string out = (dir / "r.svg").string();
    char option[32];
    std::snprintf(option, sizeof option, "--width=%g", width);
    ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), option, "--contours", "--rose"}).status, 0);
    const XmlCheck xml = read_picture(out);
    const XmlElement& root = xml.elements.at(0);
    const std::string w = root.attributes.at("width");
    const std::string h = root.attributes.at("height");
    EXPECT_EQ(std::stod(w), width);
    EXPECT_TRUE(w.ends_with("mm") && h.ends_with("mm")) << w << " " << h;
    EXPECT_EQ(root.attributes.at("viewBox"),
              "0 0 " + w.substr(0, w.size() - 2) + " " + h.substr(0, h.size() - 2));

    // Every font size in the style sheet, in user units (mm), as points.
    const std::string style = first(xml, "style").text;
    const std::regex size("font-size:\\s*([0-9.]+)px");
    int sizes = 0;
    for (auto it = std::sregex_iterator(style.begin(), style.end(), size);
         it != std::sregex_iterator(); ++it, ++sizes) {
      const double points = std::stod((*it)[1]) / (25.4 / 72.0);
      EXPECT_GE(points, 8.0) << width << ": " << (*it)[0];
      EXPECT_LE(points, 9.0) << width << ": " << (*it)[0];
    }
    EXPECT_GE(sizes, 2);
    // Where the legend's first line is against the net.
    const XmlElement* primitive = with_class(xml, "circle", "primitive").at(0);
    const double cx = std::stod(primitive->attributes.at("cx"));
    const double cy = std::stod(primitive->attributes.at("cy"));
    const double r = std::stod(primitive->attributes.at("r"));
    const XmlElement* heading = with_class(xml, "text", "heading").at(0);
    const double x = std::stod(heading->attributes.at("x"));
    const double y = std::stod(heading->attributes.at("y"));
    if (width >= 150.0) {
      // Beside the net, or below it when the rose takes the place beside.
      EXPECT_TRUE(x > cx + r || y > cy + r) << width << ": " << x << " " << y;
    } else {
      EXPECT_GT(y, cy + r) << width;
    }
    // The net and every text start on the page.
    EXPECT_GE(cx - r, 0.0);
    EXPECT_LE(cx + r, width);
    for (const XmlElement& e : xml.elements) {
      if (e.name != "text" && e.name != "tspan") continue;
      if (!e.attributes.count("x")) continue;
      EXPECT_GE(std::stod(e.attributes.at("x")), 0.0);
      EXPECT_LT(std::stod(e.attributes.at("x")), width);
      EXPECT_LT(std::stod(e.attributes.at("y")), std::stod(h));
    }
  }
}

// The values of one attribute of the elements, in their order.
std::vector<std::string> values(const std::vector<const XmlElement*>& list,
                                const std::string& attribute) {
  std::vector<std::string> out;
  for (const XmlElement* e : list) out.push_back(e->attributes.at(attribute));
  return out;
}

// A line at each level asked for, over the poles, with its band under
// them; lines alone when asked; the default levels from 2 sigma; levels
// the density does not reach said so in the legend.
TEST(Figure, ContourLinesAtEachLevel) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", clustered(300)));
  const std::string in = (dir / "r.txt").string();
  ASSERT_EQ(run_korvanplot({in, "--levels", "6,2,4"}).status, 0);
  XmlCheck xml = read_picture(dir / "r.svg");
  const auto edges = with_class(xml, "path", "edge edge-1");
  EXPECT_EQ(values(edges, "data-sigma"), (std::vector<std::string>{"2"}));
  std::vector<std::string> levels;
  for (int k = 1; k <= 3; ++k) {
    const auto edge = with_class(xml, "path", "edge edge-" + std::to_string(k));
    const auto band = with_class(xml, "path", "band band-" + std::to_string(k));
    ASSERT_EQ(edge.size(), 1u) << k;
    ASSERT_EQ(band.size(), 1u) << k;
    EXPECT_EQ(edge[0]->parent_class, "contour-lines");
    EXPECT_EQ(band[0]->parent_class, "contours");
    EXPECT_EQ(edge[0]->attributes.at("data-sigma"), band[0]->attributes.at("data-sigma"));
    EXPECT_FALSE(edge[0]->attributes.at("d").empty());
    levels.push_back(edge[0]->attributes.at("data-sigma"));
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"2", "4", "6"}));
  // The lines over the bands and under the poles, each pole on its halo;
  // over the haze of many poles.
  auto layers = [](const XmlCheck& picture) {
    std::size_t poles_at = 0;
    std::size_t lines_at = 0;
    std::size_t bands_at = 0;
    for (std::size_t k = 0; k < picture.elements.size(); ++k) {
      const auto c = picture.elements[k].attributes.find("class");
      if (c == picture.elements[k].attributes.end()) continue;
      if (c->second == "poles") poles_at = k;
      if (c->second == "contour-lines") lines_at = k;
      if (c->second == "contours") bands_at = k;
    }
    return std::array<std::size_t, 3>{bands_at, lines_at, poles_at};
  };
  const auto few = layers(xml);
  EXPECT_LT(few[0], few[1]);
  EXPECT_LT(few[1], few[2]);
  write_file(dir / "many.txt", results_text("t", clustered(1500)));
  ASSERT_EQ(run_korvanplot({(dir / "many.txt").string(), "--levels", "6,2,4"}).status, 0);
  const auto many = layers(read_picture(dir / "many.svg"));
  EXPECT_LT(many[0], many[2]);
  EXPECT_LT(many[2], many[1]);

  ASSERT_EQ(run_korvanplot({in, "--levels", "2,4,1000", "--contour-lines-only"}).status, 0);
  xml = read_picture(dir / "r.svg");
  EXPECT_TRUE(with_class(xml, "g", "contours").empty());
  EXPECT_EQ(with_class(xml, "path", "edge edge-2").size(), 1u);
  EXPECT_TRUE(with_class(xml, "path", "edge edge-3").empty());
  EXPECT_NE(all_text(xml).find("Not reached: 1000\xCF\x83"), std::string::npos);

  ASSERT_EQ(run_korvanplot({in, "--contours"}).status, 0);
  xml = read_picture(dir / "r.svg");
  EXPECT_EQ(with_class(xml, "path", "band band-1").at(0)->attributes.at("data-sigma"), "2");
  ASSERT_EQ(run_korvanplot({in, "--interval", "3"}).status, 0);
  xml = read_picture(dir / "r.svg");
  EXPECT_EQ(values(with_class(xml, "path", "band band-2"), "data-sigma"),
            (std::vector<std::string>{"5"}));
  EXPECT_EQ(values(with_class(xml, "path", "band band-3"), "data-sigma"),
            (std::vector<std::string>{"8"}));
}

// Each method names itself, its reference and its unit in the legend and
// in the statistics file; the bands of Schmidt's method are in percent, and
// the legend's maximum, to one decimal, is the file's.
TEST(Figure, ContourMethodsInTheLegendAndTheStatistics) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", clustered(300)));
  const struct {
    const char* method;
    const char* title;
    const char* unit;
    const char* attribute;
    const char* name;  // in the statistics file
  } methods[] = {
      {"exp-kamb", "Exponential Kamb (Vollmer 1995)", "In \xCF\x83; uniform: 3\xCF\x83",
       "data-sigma", "exponential Kamb (Vollmer 1995)"},
      {"kamb", "Kamb counting cone (Kamb 1959)", "In \xCF\x83; uniform: 3\xCF\x83", "data-sigma",
       "Kamb counting cone (Kamb 1959)"},
      {"schmidt", "Schmidt 1% counting circle", "In % of poles per 1% of area; uniform: 1%",
       "data-percent", "Schmidt 1% counting circle (in percent)"},
  };
  for (const auto& m : methods) {
    ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), "--contour-method=" + std::string(m.method),
                              "--stats", (dir / "r.json").string()})
                  .status,
              0);
    const XmlCheck xml = read_picture(dir / "r.svg");
    const std::string text = all_text(xml);
    EXPECT_NE(text.find(m.title), std::string::npos) << m.method;
    EXPECT_NE(text.find(m.unit), std::string::npos) << m.method;
    const auto band = with_class(xml, "path", "band band-1");
    ASSERT_EQ(band.size(), 1u) << m.method;
    EXPECT_EQ(band[0]->attributes.count(m.attribute), 1u) << m.method;

    const std::string json = read_file(dir / "r.json");
    EXPECT_NE(json.find("\"density\":{\"method\":\"" + std::string(m.name) + "\""),
              std::string::npos)
        << json;
    const std::regex max_in_file("\"max_sigma\":([0-9.e+-]+)");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(json, found, max_in_file)) << json;
    char shown[32];
    std::snprintf(shown, sizeof shown, "max %.1f", std::stod(found[1]));
    EXPECT_NE(text.find(shown), std::string::npos) << m.method << shown;
  }
}

// Eight and twelve files: no two alike in colour and marker shape.
TEST(Figure, EveryFileItsOwnLook) {
  TempDir dir;
  for (const int files : {8, 12}) {
    std::vector<std::string> args;
    for (int k = 0; k < files; ++k) {
      const fs::path name = dir / ("f" + std::to_string(k) + ".txt");
      write_file(name, results_text("t", {plane(10.0 * k, 30), plane(10.0 * k + 5, 50)}));
      args.push_back(name.string());
    }
    args.insert(args.end(), {"--poles", "-o", (dir / "out.svg").string()});
    ASSERT_EQ(run_korvanplot(args).status, 0);
    const XmlCheck xml = read_picture(dir / "out.svg");
    const std::string style = first(xml, "style").text;
    // Each file's colour from the style sheet, its shape from its poles'
    // markup: a circle, or a path whose corners, taken from the first,
    // give the shape.
    std::map<std::string, std::string> shape_of;
    for (const XmlElement& e : xml.elements) {
      if (!e.parent_class.starts_with("file-") || shape_of.count(e.parent_class)) continue;
      if (e.attributes.at("class") != "pole") continue;
      if (e.name == "circle") {
        shape_of[e.parent_class] = "circle";
      } else {
        const std::string d = e.attributes.at("d");
        const std::regex corner("[ML](-?[0-9.]+) (-?[0-9.]+)");
        std::string shape;
        double x0 = 0.0;
        double y0 = 0.0;
        for (auto it = std::sregex_iterator(d.begin(), d.end(), corner);
             it != std::sregex_iterator(); ++it) {
          const double x = std::stod((*it)[1]);
          const double y = std::stod((*it)[2]);
          if (shape.empty()) {
            x0 = x;
            y0 = y;
          }
          shape += std::to_string(std::lround((x - x0) * 10)) + "," +
                   std::to_string(std::lround((y - y0) * 10)) + " ";
        }
        shape_of[e.parent_class] = shape;
      }
    }
    ASSERT_EQ(shape_of.size(), static_cast<std::size_t>(files));
    std::set<std::string> looks;
    for (int k = 1; k <= files; ++k) {
      const std::string cls = "file-" + std::to_string(k);
      const std::regex rule("\\." + cls + " \\.pole[^{]*\\{ fill: (#[0-9a-f]{6});");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(style, m, rule)) << cls;
      EXPECT_TRUE(looks.insert(m[1].str() + " " + shape_of[cls]).second) << files << " " << cls;
    }
  }
}

// Above a thousand poles they are drawn small and faint, without their
// edge, a haze without halos, each still an element; up to a thousand each
// file's poles lie on a halo of their own.
TEST(Figure, ManyPolesSmallAndFaint) {
  TempDir dir;
  for (const auto& [n, many] : {std::pair{1000, false}, std::pair{1001, true}}) {
    write_file(dir / "r.txt", results_text("t", clustered(n)));
    ASSERT_EQ(run_korvanplot({(dir / "r.txt").string()}).status, 0);
    const XmlCheck xml = read_picture(dir / "r.svg");
    const std::string style = first(xml, "style").text;
    EXPECT_NE(style.find(".file-1 .pole, .file-1 .marker { fill: #0072b2; }"), std::string::npos);
    EXPECT_EQ(style.find(".poles .pole { stroke: none; fill-opacity: 0.6; }") != std::string::npos,
              many)
        << n;
    const auto poles = with_class(xml, "circle", "pole");
    ASSERT_EQ(poles.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(with_class(xml, "path", "halo file-1").size(), many ? 0u : 1u) << n;
  }
}

// A pole's radius follows the net's size and the poles' number: 0.6 mm up
// to 30 poles on a full page's net, then as the fourth root of 30/n, in
// proportion to the net's radius on a narrower page, never under 0.25 mm.
TEST(Figure, PolesSizedForThePageAndTheirNumber) {
  TempDir dir;
  const double full_net = 41.18;  // the net's radius on a 174 mm page (mm)
  const struct {
    int poles;
    const char* width;
    double radius;
  } cases[] = {
      {10, "174", 0.6},
      {30, "174", 0.6},
      {300, "174", 0.6 * std::pow(0.1, 0.25)},
      {1000, "174", 0.25},
      {10, "85", 0.6 * 30.5 / full_net},
      {300, "85", 0.25},
  };
  for (const auto& t : cases) {
    write_file(dir / "r.txt", results_text("t", clustered(t.poles)));
    ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), "--width", t.width}).status, 0);
    const XmlCheck xml = read_picture(dir / "r.svg");
    const auto poles = with_class(xml, "circle", "pole");
    ASSERT_EQ(poles.size(), static_cast<std::size_t>(t.poles));
    EXPECT_NEAR(std::stod(poles[0]->attributes.at("r")), t.radius, 0.006)
        << t.poles << " at " << t.width;
  }
}

// The rose's bins as wide as asked, counted by hand; shallow planes left
// out and said so.
TEST(Figure, RoseBinsAndLeastDip) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(5, 60), plane(185, 30), plane(25, 10),
                                               plane(35, 80), plane(100, 5), plane(170, 45)}));
  ASSERT_EQ(
      run_korvanplot({(dir / "r.txt").string(), "--rose-bin", "30", "--rose-min-dip", "20"}).status,
      0);
  const XmlCheck xml = read_picture(dir / "r.svg");
  std::map<std::string, std::string> counts;
  for (const XmlElement* petal : with_class(xml, "path", "petal")) {
    counts[petal->attributes.at("data-strikes")] = petal->attributes.at("data-count");
  }
  // 5 and 185 in 0-30 (25 dips 10: out), 35 in 30-60, 170 in 150-180 (100
  // dips 5: out).
  EXPECT_EQ(counts,
            (std::map<std::string, std::string>{{"0-30", "2"}, {"30-60", "1"}, {"150-180", "1"}}));
  const std::string text = all_text(xml);
  EXPECT_NE(text.find("Strikes of 4 planes in 30\xC2\xB0 bins"), std::string::npos) << text;
  EXPECT_NE(text.find("Left out: 2 planes dipping under 20\xC2\xB0"), std::string::npos);
  EXPECT_NE(text.find("Rings: planes per bin"), std::string::npos);
  EXPECT_EQ(values(with_class(xml, "circle", "ring"), "data-count"),
            (std::vector<std::string>{"1", "2"}));
}

// Wrong values are refused before anything is read or written.
TEST(Figure, OptionsRefused) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(10, 20)}));
  const std::string in = (dir / "r.txt").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } bad[] = {
      {{"--width", "59.9"}, "--width '59.9': not a width from 60 to 500 (millimetres)"},
      {{"--width=501"}, "--width '501': not a width from 60 to 500 (millimetres)"},
      {{"--width", "wide"}, "--width 'wide': not a width from 60 to 500 (millimetres)"},
      {{"--width", "nan"}, "--width 'nan': not a width from 60 to 500 (millimetres)"},
      {{"--rose-bin", "7"},
       "--rose-bin '7': not a whole number of degrees from 1 to 90 that divides 180"},
      {{"--rose-bin", "7.5"},
       "--rose-bin '7.5': not a whole number of degrees from 1 to 90 that divides 180"},
      {{"--rose-bin", "180"},
       "--rose-bin '180': not a whole number of degrees from 1 to 90 that divides 180"},
      {{"--rose-min-dip", "91"}, "--rose-min-dip '91': not a dip from 0 to 90"},
      {{"--levels", "2,,4"}, "--levels '2,,4': not a list of levels above 0 such as 2,4,6"},
      {{"--levels", "0,2"}, "--levels '0,2': not a list of levels above 0 such as 2,4,6"},
      {{"--levels", "2,4,"}, "--levels '2,4,': not a list of levels above 0 such as 2,4,6"},
      {{"--interval", "0"}, "--interval '0': not an interval above 0"},
      {{"--levels", "2", "--interval", "2"}, "--levels and --interval cannot both be given"},
      {{"--contour-method", "gauss"}, "--contour-method 'gauss': not exp-kamb, kamb or schmidt"},
      {{"--format", "gif"}, "--format 'gif': not svg, pdf, png or html"},
      {{"--dpi", "71"}, "--dpi '71': not a whole number of dots per inch from 72 to 1200"},
      {{"--dpi", "300.5"}, "--dpi '300.5': not a whole number of dots per inch from 72 to 1200"},
  };
  for (const auto& b : bad) {
    std::vector<std::string> args = b.args;
    args.push_back(in);
    const PlotRun r = run_korvanplot(args);
    EXPECT_EQ(r.status, 2) << b.message;
    EXPECT_EQ(r.err,
              "korvanplot: " + b.message + "\nTry 'korvanplot --help' for more information.\n");
  }
  std::string many_levels = "1";
  for (int k = 2; k <= 101; ++k) many_levels += "," + std::to_string(k);
  EXPECT_EQ(run_korvanplot({in, "--levels", many_levels}).err,
            "korvanplot: --levels: more than 100 levels\n"
            "Try 'korvanplot --help' for more information.\n");
  // An interval that would make a hundred levels is refused once the
  // maximum is known; nothing is written.
  write_file(dir / "c.txt", results_text("t", clustered(300)));
  const PlotRun tiny = run_korvanplot({(dir / "c.txt").string(), "--interval", "0.01"});
  EXPECT_EQ(tiny.status, 2);
  EXPECT_EQ(tiny.err.rfind("korvanplot: --interval 0.01 makes more than 100 contour levels", 0), 0u)
      << tiny.err;
  EXPECT_FALSE(fs::exists(dir / "c.svg"));
  EXPECT_FALSE(fs::exists(dir / "r.svg"));
}

// PDF and PNG by the output's ending or --format; a program built without
// a renderer says what to install and writes nothing.
TEST(Figure, PdfAndPngNeedARenderer) {
  EXPECT_EQ(format_of_name("fig.pdf"), OutputFormat::pdf);
  EXPECT_EQ(format_of_name("FIG.PnG"), OutputFormat::png);
  EXPECT_EQ(format_of_name("fig.svg"), OutputFormat::svg);
  EXPECT_EQ(format_of_name("fig"), OutputFormat::svg);
  EXPECT_EQ(format_of_name("dir.pdf/fig"), OutputFormat::svg);
  EXPECT_EQ(default_output_name("r.txt", OutputFormat::pdf), "r.pdf");
  EXPECT_EQ(default_output_name("r.txt", OutputFormat::png), "r.png");

  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(10, 20)}));
  const std::string in = (dir / "r.txt").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{in, "-o", (dir / "f.pdf").string()},
        {in, "-o", (dir / "f.PNG").string()},
        {in, "--format", "png"},
        {in, "--format=pdf", "-o", (dir / "f.svg").string()}}) {
    const PlotRun r = run_korvanplot(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvanplot: " + std::string(kNoRenderer) + "\n");
  }
  EXPECT_EQ(dir.names().size(), 1u);
  // --format svg writes SVG whatever the name.
  ASSERT_EQ(run_korvanplot({in, "--format", "svg", "-o", (dir / "f.png").string()}).status, 0);
  EXPECT_TRUE(read_picture(dir / "f.png").ok);
}

// A contour ring too small to show on the page (a speck of a noisy
// density) is left out; no path has a command without its numbers, which
// would end a renderer's drawing of the rest of its band.
TEST(Figure, EveryPathIsPathData) {
  TempDir dir;
  std::vector<Rec> planes;
  for (int k = 0; k < 60000; ++k) {
    planes.push_back(plane(std::fmod(k * 137.507764, 360.0), std::fmod(k * 0.61803, 1.0) * 90.0));
  }
  write_file(dir / "r.txt", results_text("t", planes));
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), "--levels", "1,2,3,4,5"}).status, 0);
  const XmlCheck xml = read_picture(dir / "r.svg");
  // Path data: a command letter but z is followed by a number; only
  // digits, points, signs, blanks and command letters.
  auto path_data = [](const std::string& d) {
    if (d.empty() || d[0] != 'M') return false;
    for (std::size_t k = 0; k < d.size(); ++k) {
      const char c = d[k];
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ' ') continue;
      if (!std::strchr("MLHVACmlcZz", c)) return false;
      if (c == 'Z' || c == 'z') continue;
      if (k + 1 == d.size()) return false;
      const char next = d[k + 1];
      if (!std::isdigit(static_cast<unsigned char>(next)) && next != '-') return false;
    }
    return true;
  };
  int rings = 0;
  for (const XmlElement& e : xml.elements) {
    if (e.name != "path" || !e.attributes.count("d")) continue;
    const std::string& d = e.attributes.at("d");
    EXPECT_TRUE(path_data(d)) << e.attributes.at("class") << ": " << d.substr(0, 200);
    if (e.attributes.at("class").starts_with("edge")) {
      rings += static_cast<int>(std::count(d.begin(), d.end(), 'z'));
    }
  }
  EXPECT_GE(rings, 10);  // a noisy density: many rings
}

}  // namespace
}  // namespace kvx::plot::figure_test
