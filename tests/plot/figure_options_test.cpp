// The figure as asked for: the notation of planes in the legend and the
// statistics, the title, the files' labels, where the legend goes, the
// great circles left out, the upper hemisphere; and the page laid out to
// its content (a column's figure of three sets, contours and a rose; no
// blank band wider than a line of text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/png_image.h"
#include "plot/xml_check.h"

namespace kvx::plot::figure_options_test {

using namespace kvx::orient;
namespace {

using kvx_test::all_text;
using kvx_test::check_xml;
using kvx_test::on_path;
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

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

double number(const XmlElement* e, const char* attribute) {
  return std::stod(e->attributes.at(attribute));
}

// Three sets round the poles of 030/80, 300/75 (dip directions) and of a
// bedding 120/35, and a few planes between.
std::vector<Rec> three_sets() {
  std::vector<Rec> out;
  const double sets[3][2] = {{300.0, 80.0}, {210.0, 75.0}, {30.0, 35.0}};  // strike, dip
  for (int k = 0; k < 150; ++k) {
    const double* s = sets[k % 3];
    out.push_back(plane(s[0] + (k % 7) * 1.5 - 4.5, s[1] + (k % 5) * 1.2 - 2.4));
  }
  return out;
}

// The mean plane in the notation asked for, in the legend and the
// statistics' text; what NNN/NN means said once in the picture, at either
// width; the statistics file naming its notation.
TEST(FigureOptions, NotationInTheLegendAndTheStatistics) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(44, 30), plane(45, 30), plane(46, 30)}));
  const std::string in = (dir / "r.txt").string();
  const struct {
    std::vector<std::string> options;
    const char* mean;
    const char* said;
    const char* json;
  } cases[] = {
      {{},
       "Mean plane 045/30",
       "planes as strike/dip (right-hand rule); lines and axes as trend/plunge",
       "\"planes\":\"strike/dip by the right-hand rule\""},
      {{"--notation", "rhr"},
       "Mean plane 045/30",
       "planes as strike/dip (right-hand rule); lines and axes as trend/plunge",
       "\"text\":\"045/30\""},
      {{"--notation", "dipdir"},
       "Mean plane 135/30",
       "planes as dip direction/dip; lines and axes as trend/plunge",
       "\"text\":\"135/30\""},
      {{"--notation=dipdir", "--width", "85"},
       "135/30",
       "planes as dip direction/dip; lines and axes as trend/plunge",
       "\"planes\":\"dip direction/dip\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {in, "--stats", (dir / "s.json").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run_korvanplot(args).status, 0);
    const std::string text = all_text(read_picture(dir / "r.svg"));
    EXPECT_NE(text.find(c.mean), std::string::npos) << text;
    EXPECT_EQ(count_of(text, c.said), 1u) << text;
    const std::string json = read_file(dir / "s.json");
    EXPECT_NE(json.find(c.json), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"dip_direction\":135"), std::string::npos);
  }
}

// The title over the net and as the document's; a file's label in the
// legend instead of its name; the refusals of these options.
TEST(FigureOptions, TitleAndLabels) {
  TempDir dir;
  write_file(dir / "a.txt", results_text("first", {plane(10, 20), plane(100, 40)}));
  write_file(dir / "b=c.txt", results_text("second", {plane(200, 60)}));
  const std::string a = (dir / "a.txt").string();
  const std::string b = (dir / "b=c.txt").string();
  ASSERT_EQ(run_korvanplot({a, b, "--title", "Quarry & north wall", "--label", b + "=South = wall",
                            "-o", (dir / "p.svg").string()})
                .status,
            0);
  const XmlCheck xml = read_picture(dir / "p.svg");
  EXPECT_EQ(with_class(xml, "text", "page-title").at(0)->text, "Quarry & north wall");
  const auto title = std::find_if(xml.elements.begin(), xml.elements.end(),
                                  [](const XmlElement& e) { return e.name == "title"; });
  EXPECT_EQ(title->text, "Stereonet: Quarry & north wall");
  const std::string text = all_text(xml);
  EXPECT_NE(text.find("South = wall"), std::string::npos);
  EXPECT_EQ(text.find("b=c.txt"), std::string::npos);
  EXPECT_NE(text.find("a.txt"), std::string::npos);
  // The title above the net.
  EXPECT_LT(number(with_class(xml, "text", "page-title").at(0), "y"),
            number(with_class(xml, "circle", "primitive").at(0), "cy") -
                number(with_class(xml, "circle", "primitive").at(0), "r"));

  const struct {
    std::vector<std::string> args;
    std::string message;  // empty: "labelled twice"
  } refused[] = {
      {{a, "--title", " "}, "the title is empty"},
      {{a, "--label", "x.txt=X"}, "--label 'x.txt=X': not FILE=NAME with FILE one of the inputs"},
      {{a, "--label", a + "="}, "--label '" + a + "=': the name is empty"},
      {{a, "--label", a + "=X", "--label", a + "=Y"}, ""},
      {{a, "--legend", "left"}, "--legend 'left': not beside, below or none"},
      {{a, "--notation", "strike"}, "--notation 'strike': not rhr or dipdir"},
      {{a, "--legend", "beside", "--width", "85"},
       "--legend beside needs a page of at least 100 mm (--width)"},
  };
  for (const auto& r : refused) {
    const PlotRun result = run_korvanplot(r.args);
    EXPECT_EQ(result.status, 2);
    if (!r.message.empty()) {
      EXPECT_EQ(result.err,
                "korvanplot: " + r.message + "\nTry 'korvanplot --help' for more information.\n");
    } else {
      EXPECT_NE(result.err.find("is labelled twice"), std::string::npos) << result.err;
    }
  }
}

// The legend beside the net, below it or left out, at the widths asked.
TEST(FigureOptions, LegendPlaces) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", three_sets()));
  const std::string in = (dir / "r.txt").string();
  const struct {
    std::vector<std::string> options;
    enum { beside, below, none } place;
  } cases[] = {
      {{"--legend", "beside", "--width", "120"}, decltype(cases[0].place)::beside},
      {{"--legend", "below"}, decltype(cases[0].place)::below},
      {{"--legend", "below", "--width", "85"}, decltype(cases[0].place)::below},
      {{"--legend", "none"}, decltype(cases[0].place)::none},
      {{"--legend", "none", "--width", "85", "--rose"}, decltype(cases[0].place)::none},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {in, "--sets", "3"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run_korvanplot(args).status, 0);
    const XmlCheck xml = read_picture(dir / "r.svg");
    const XmlElement* net = with_class(xml, "circle", "primitive").at(0);
    const auto legend = with_class(xml, "g", "legend");
    if (c.place == decltype(c.place)::none) {
      EXPECT_TRUE(legend.empty());
      EXPECT_EQ(all_text(xml).find("Set 1"), std::string::npos);
      continue;
    }
    ASSERT_EQ(legend.size(), 1u);
    // Every line of the legend beside the net, or under it.
    for (const XmlElement& e : xml.elements) {
      if (e.name != "text" || e.parent_class != "legend" || !e.attributes.count("x")) continue;
      if (c.place == decltype(c.place)::beside) {
        EXPECT_GT(number(&e, "x"), number(net, "cx") + number(net, "r")) << e.text;
      } else {
        EXPECT_GT(number(&e, "y"), number(net, "cy") + number(net, "r")) << e.text;
      }
    }
  }
}

// --no-planes: the poles, the sets' marks and the statistics without the
// great circles, and no word of circles left out.
TEST(FigureOptions, PolesWithoutGreatCircles) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", three_sets()));
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), "--no-planes", "--sets", "3"}).status, 0);
  const XmlCheck xml = read_picture(dir / "r.svg");
  EXPECT_TRUE(with_class(xml, "g", "planes").empty());
  EXPECT_TRUE(with_class(xml, "path", "plane").empty());
  std::size_t poles = 0;
  for (const char* shape : {"circle", "path"}) poles += with_class(xml, shape, "pole").size();
  EXPECT_EQ(poles, 150u + 3u);  // and one a set in the legend
  EXPECT_EQ(with_class(xml, "path", "mean-plane").size(), 3u);
  EXPECT_EQ(all_text(xml).find("Left out"), std::string::npos);
}

// The upper hemisphere: each pole and line where the lower hemisphere's net
// has it, turned half round the centre (its upper end, seen from above);
// the legend and the description say so.
TEST(FigureOptions, UpperHemisphere) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(90, 30)}));
  write_file(dir / "l.csv", "trend,plunge\n045,30\n");
  std::vector<std::array<double, 4>> places;  // pole x, y; line x, y
  for (const bool upper : {false, true}) {
    std::vector<std::string> args = {(dir / "r.txt").string(), (dir / "l.csv").string(), "-o",
                                     (dir / "p.svg").string()};
    if (upper) args.push_back("--upper");
    ASSERT_EQ(run_korvanplot(args).status, 0);
    const XmlCheck xml = read_picture(dir / "p.svg");
    const XmlElement* net = with_class(xml, "circle", "primitive").at(0);
    const double cx = number(net, "cx");
    const double cy = number(net, "cy");
    const double r = number(net, "r");
    const XmlElement* pole = with_class(xml, "circle", "pole").at(0);
    const auto line = with_class(xml, "path", "line");
    ASSERT_FALSE(line.empty());
    // The plus sign's centre: the middle of its outline's corners.
    double lx = 0.0;
    double ly = 0.0;
    {
      const std::string d = line[0]->attributes.at("d");
      double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
      std::istringstream in(d.substr(1));
      for (char c = 0; in;) {
        double x = 0.0;
        double y = 0.0;
        if (!(in >> x >> y)) break;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        in >> c;
      }
      lx = (x0 + x1) / 2.0;
      ly = (y0 + y1) / 2.0;
    }
    places.push_back({(number(pole, "cx") - cx) / r, (cy - number(pole, "cy")) / r, (lx - cx) / r,
                      (cy - ly) / r});
    const std::string text = all_text(xml);
    EXPECT_NE(text.find(upper ? "upper hemisphere" : "lower hemisphere"), std::string::npos);
  }
  // Lower: the pole of 090/30 due north, 30 degrees out; the line to the NE.
  const Point pole = project(Net::equal_area, pole_of_plane(90, 30));
  const Point line = project(Net::equal_area, line_direction(45, 30));
  EXPECT_NEAR(places[0][0], pole.x, 0.002);
  EXPECT_NEAR(places[0][1], pole.y, 0.002);
  EXPECT_NEAR(places[0][2], line.x, 0.02);
  EXPECT_NEAR(places[0][3], line.y, 0.02);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(places[1][k], -places[0][k], 0.002) << k;
}

// A column's figure (85 mm) of three sets with contours and a rose is at
// most about 140 mm high: the legend in two columns under the net, the
// rose at the top of the first, the net, the notation and the sets across.
TEST(FigureLayout, AColumnFigureOfThreeSetsContoursAndARose) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", three_sets()));
  ASSERT_EQ(run_korvanplot(
                {(dir / "r.txt").string(), "--sets", "3", "--contours", "--rose", "--width", "85"})
                .status,
            0);
  const XmlCheck xml = read_picture(dir / "r.svg");
  const double height = std::stod(xml.elements.at(0).attributes.at("height"));
  EXPECT_LE(height, 146.0);
  const XmlElement* net = with_class(xml, "circle", "primitive").at(0);
  const XmlElement* rose = with_class(xml, "circle", "frame").at(0);
  EXPECT_GT(number(rose, "cy"), number(net, "cy") + number(net, "r"));
  EXPECT_LT(number(rose, "cx"), 85.0 / 2.0);  // in the first column
  // Something in the second column beside the rose.
  bool beside = false;
  for (const XmlElement& e : xml.elements) {
    if (e.name == "text" && e.parent_class == "legend" && e.attributes.count("x") &&
        number(&e, "x") > 85.0 / 2.0 && std::fabs(number(&e, "y") - number(rose, "cy")) < 10.0) {
      beside = true;
    }
  }
  EXPECT_TRUE(beside);
}

#ifdef KVX_HAVE_PNG
// The longest run of blank rows (mm) between the page's first and last
// inked rows, across the whole page, and across its left `part` (0 to 1).
std::pair<double, double> longest_blank(const kvx_test::Image& image, double px_per_mm,
                                        double part) {
  auto blank = [&](unsigned y, unsigned width) {
    for (unsigned x = 0; x < width; ++x) {
      const std::size_t k = (static_cast<std::size_t>(y) * image.width + x) * 4;
      if (image.rgba[k] < 250 || image.rgba[k + 1] < 250 || image.rgba[k + 2] < 250) return false;
    }
    return true;
  };
  std::pair<double, double> longest{0.0, 0.0};
  for (const bool whole : {true, false}) {
    const auto width =
        whole ? image.width : static_cast<unsigned>(static_cast<double>(image.width) * part);
    unsigned first = 0;
    while (first < image.height && blank(first, width)) ++first;
    unsigned last = image.height;
    while (last > first && blank(last - 1, width)) --last;
    unsigned run_length = 0;
    unsigned most = 0;
    for (unsigned y = first; y < last; ++y) {
      run_length = blank(y, width) ? run_length + 1 : 0;
      most = std::max(most, run_length);
    }
    (whole ? longest.first : longest.second) = most / px_per_mm;
  }
  return longest;
}

// No band of the page is left blank wider than a line of text (3.4 mm):
// across the page of a column's figure, and across the net's side of a full
// page whose long legend (the uncertainty's) goes on under the net.
TEST(FigureLayout, NoBlankBandWiderThanALine) {
  if (!on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", three_sets()));
  const struct {
    std::vector<std::string> options;
    double part;  // of the page's width looked at alone, from the left
  } cases[] = {
      {{"--sets", "3", "--contours", "--rose", "--width", "85"}, 1.0},
      {{"--uncertainty", "--sets", "3", "--contours"}, 0.55},
      {{"--uncertainty", "--rose"}, 0.55},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {(dir / "r.txt").string(), "-o", (dir / "p.svg").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run_korvanplot(args).status, 0);
    kvx_test::RunSettings settings;
    settings.program = "rsvg-convert";
    settings.args = {
        "-d", "127", "-p", "127", "-o", (dir / "p.png").string(), (dir / "p.svg").string()};
    ASSERT_EQ(kvx_test::run_program(dir, "", settings).status, 0);
    kvx_test::Image image;
    ASSERT_TRUE(kvx_test::read_png(dir / "p.png", image));
    const auto [across, side] = longest_blank(image, 5.0, c.part);
    EXPECT_LE(across, 3.4 + 0.4) << c.options.size();
    EXPECT_LE(side, 2 * 3.4 + 0.4) << c.options.size();
  }
}
#endif

}  // namespace
}  // namespace kvx::plot::figure_options_test
