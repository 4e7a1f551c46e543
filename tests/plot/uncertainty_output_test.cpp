// The uncertainty as korvanplot shows it: the measured values read back
// from results files, the regions drawn on both nets, the CSV table.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plot/draw/region_path.h"
#include "plot/input/results_file.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/uncertainty_run.h"
#include "plot/xml_check.h"

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::csv_rows;
using kvx_test::PlotRun;
using kvx_test::read_file;
using kvx_test::run_korvanplot;
using kvx_test::TempDir;
using kvx_test::write_file;

constexpr const char* kHeader =
    "'t'\tinput file = in.txt   korvandelix_5.1   x   Run on 2026-12-16 at 10:00:00\n"
    "'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'\n";

TEST(UncertaintyOutput, MeasuredValuesAndFormat) {
  TempDir dir;
  write_file(
      dir / "a.txt",
      std::string(kHeader) +
          "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8\t \n"
          "  16.0\t'W'\t 200.0\t'A'\t 200.0\t  17.0\t \n"
          "  20.0\t'X'\t  30.0\t'N'\t      \t      \terror: 1st direction should be E,W,N,S\n"
          "  16.0\t 180.0\t   0.0\t  20.0\t  20.0\t  40.0\toutput strike = input strike + 180\n"
          "  16.0\t******\t  50.0\t   0.0\t 283.5\t  50.8\t \n");
  ResultsFile file((dir / "a.txt").string());
  ResultRecord r;
  ASSERT_TRUE(file.next(r));
  EXPECT_TRUE(r.measured.readable);
  EXPECT_EQ(r.measured.format, DataFormat::alphanumerical);
  EXPECT_EQ(r.measured.dipa1, 16.0f);
  EXPECT_EQ(r.measured.letter1, 'E');
  EXPECT_EQ(r.measured.dipa2, 50.0f);
  EXPECT_EQ(r.measured.letter2, 'N');
  ASSERT_TRUE(file.next(r));
  EXPECT_EQ(r.measured.letter2, 'A');
  EXPECT_EQ(r.measured.dipa2, 200.0f);
  ASSERT_TRUE(file.next(r));
  EXPECT_FALSE(r.converted);
  EXPECT_EQ(r.comment, "error: 1st direction should be E,W,N,S");
  EXPECT_EQ(r.measured.letter1, 'X');
  ASSERT_TRUE(file.next(r));
  EXPECT_EQ(r.measured.format, DataFormat::numerical);
  EXPECT_EQ(r.measured.azimuth1, 180.0f);
  EXPECT_EQ(r.measured.azimuth2, 20.0f);  // the strike turned round
  EXPECT_TRUE(r.comment.empty());
  ASSERT_TRUE(file.next(r));
  EXPECT_TRUE(r.converted);  // drawn, but its readings cannot be taken
  EXPECT_FALSE(r.measured.readable);
}

// Page coordinates of the points of a path of absolute moves and relative
// line pieces ("M x y l dx dy dx dy ... z"), one list per piece.
std::vector<std::vector<Point>> path_points(const std::string& d) {
  std::vector<std::vector<Point>> pieces;
  std::istringstream in(d);
  Point at;
  char c = 0;
  while (in >> c) {
    if (c == 'M') {
      in >> at.x >> at.y;
      pieces.push_back({at});
    } else if (c == 'l') {
      double dx = 0.0;
      double dy = 0.0;
      while (in >> std::ws && in.peek() != 'M' && in.peek() != 'z' && in >> dx >> dy) {
        at = {at.x + dx, at.y + dy};
        pieces.back().push_back(at);
      }
      in.clear();
    }
  }
  return pieces;
}

// The drawn outline of regions inside the net and across the primitive, on
// both nets: every point of the path, unprojected, lies on the region's
// ellipse (the point at angle r in the tangent direction of (x, y) from the
// pole, x^2 / major^2 + y^2 / minor^2 = 1); across the primitive the path
// is two pieces.
TEST(UncertaintyOutput, DrawnRegionMatchesItsNumbers) {
  RegionScratch scratch;
  const Frame frame{100.0, 80.0, 60.0};
  struct Case {
    truedip::Observation<double> o;
    std::size_t pieces;
  };
  const Case cases[] = {
      {{30.0, 90.0, 45.0, 0.0, truedip::RecordCase::two_dips}, 1},
      {{88.0, 100.0, 0.0, 10.0, truedip::RecordCase::dip_and_strike},
       2},  // the pole on the primitive
      {{60.0, 30.0, 70.0, 45.0, truedip::RecordCase::two_dips}, 1},
  };
  for (const Net net : {Net::equal_area, Net::equal_angle}) {
    for (const Case& k : cases) {
      const PoleRegion r = pole_region(k.o, FieldErrors{2.0, 4.0}, scratch);
      ASSERT_TRUE(r.has_figures());
      std::string d;
      PathData path(d);
      append_region_outline(path, net, frame, r, outline_points(r.major));
      const auto pieces = path_points(d);
      EXPECT_EQ(pieces.size(), k.pieces) << d;
      EXPECT_EQ(d.back() == 'z', k.pieces == 1);
      for (const auto& piece : pieces) {
        for (const Point& page : piece) {
          const Vec3 q = unproject(
              net, {(page.x - frame.cx) / frame.radius, (frame.cy - page.y) / frame.radius});
          const Vec3 s = dot(q, r.pole) < 0.0 ? -q : q;
          const double x = dot(s, r.major_axis);
          const double y = dot(s, r.minor_axis);
          const double angle = std::atan2(std::hypot(x, y), dot(s, r.pole));
          const double h = std::hypot(x, y);
          const double a = radians(r.major);
          const double b = radians(r.minor);
          const double e = std::pow(angle * x / h / a, 2) + std::pow(angle * y / h / b, 2);
          EXPECT_NEAR(std::sqrt(e), 1.0, 0.02) << page.x << " " << page.y;
        }
      }
    }
  }
}

// korvanplot --table on a file whose name needs quoting: one row per record,
// rejected records with their error, the figures those of the regions.
TEST(UncertaintyOutput, TableReadsBack) {
  TempDir dir;
  const std::string name = (dir / "wall \"A\", north.txt").string();
  write_file(
      name,
      std::string(kHeader) +
          "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t \n"
          "  95.0\t  10.0\t   0.0\t  20.0\t      \t      \terror: dip > 90\n"
          "  60.0\t  30.0\t  70.0\t  35.0\t  43.6\t  78.5\t \n"
          "  16.0\t 180.0\t   0.0\t  20.0\t  20.0\t  40.0\toutput strike = input strike + 180\n"
          "  50.0\t 350.7\t  50.0\t 489.5\t 330.1\t  73.6\t \n"
          "  50.0\t 489.5\t  50.0\t 350.7\t 330.1\t  73.6\t \n");
  const std::string table = (dir / "t.csv").string();
  const PlotRun run = run_korvanplot({name, "--table", table, "-o", (dir / "p.svg").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = csv_rows(read_file(table));
  ASSERT_EQ(rows.size(), 7u);
  const std::vector<std::string> header = {"file",
                                           "record",
                                           "strike",
                                           "dip",
                                           "dip_direction",
                                           "pole_trend",
                                           "pole_plunge",
                                           "separation",
                                           "sd_strike",
                                           "sd_dip",
                                           "cone95_major",
                                           "cone95_minor",
                                           "cone95_trend",
                                           "cone95_plunge",
                                           "dip_low95",
                                           "dip_high95",
                                           "dip_direction_low95",
                                           "dip_direction_high95",
                                           "flag"};
  EXPECT_EQ(rows[0], header);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), header.size());
    EXPECT_EQ(rows[i][0], name);
    EXPECT_EQ(rows[i][1], std::to_string(i));
  }
  EXPECT_EQ(rows[1][2], "283.5");
  EXPECT_EQ(rows[1][4], "13.5");   // dip direction
  EXPECT_EQ(rows[1][5], "193.5");  // pole trend
  EXPECT_EQ(rows[1][6], "39.2");
  EXPECT_EQ(rows[1][7], "90.0");
  EXPECT_EQ(rows[2][2], "");
  EXPECT_EQ(rows[2][18], "error: dip > 90");
  EXPECT_EQ(rows[3][7], "5.0");
  EXPECT_NE(rows[3][18].find("cone over 10\xC2\xB0: measurement directions 5.0\xC2\xB0 apart"),
            std::string::npos);
  EXPECT_EQ(rows[4][7], "");  // a strike record
  // Equal dips either side of the dip direction, then the same two
  // measurements swapped: the region is long along the strike, its axis
  // horizontal, and the same end of it is given both times, whatever the
  // rounding of either computation.
  EXPECT_EQ(rows[5][13], "0.0");
  for (std::size_t k = 2; k <= 17; ++k) EXPECT_EQ(rows[5][k], rows[6][k]) << header[k];
  RegionScratch scratch;
  const PoleRegion r =
      pole_region({16.0, 90.0, 50.0, 0.0, truedip::RecordCase::two_dips}, FieldErrors{}, scratch);
  EXPECT_NEAR(std::stod(rows[1][10]), r.major, 0.005);
  EXPECT_NEAR(std::stod(rows[1][11]), r.minor, 0.005);
  EXPECT_NEAR(std::stod(rows[1][9]), r.sd_dip, 0.005);
  // The ranges of the region about the file's plane.
  const AttitudeRange range = attitude_range(r.centred_at(pole_of_plane(283.5f, 50.8f)));
  EXPECT_NEAR(std::stod(rows[1][14]), range.dip_low, 0.05);
  EXPECT_NEAR(std::stod(rows[1][15]), range.dip_high, 0.05);
  EXPECT_NEAR(std::stod(rows[1][16]), range.dip_direction_low, 0.05);
  EXPECT_NEAR(std::stod(rows[1][17]), range.dip_direction_high, 0.05);
  EXPECT_EQ(rows[2][14], "");
}

// The picture: one uncertainty path per plane with a region, a hollow pole
// for each region over --max-cone, the legend's count.
// Three records, the second with its directions 5 degrees apart: its region
// is wider than the default --max-cone.
constexpr const char* kThreeRecords =
    "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t \n"
    "  60.0\t  30.0\t  70.0\t  35.0\t  43.6\t  78.5\t \n"
    "  30.0\t  90.0\t  60.0\t 180.0\t  71.6\t  61.3\t \n";

TEST(UncertaintyOutput, PictureMarksAndLegend) {
  TempDir dir;
  const std::string in = (dir / "r.txt").string();
  write_file(in, std::string(kHeader) + kThreeRecords);
  const std::string svg = (dir / "p.svg").string();
  const PlotRun run = run_korvanplot({in, "--uncertainty", "-o", svg});
  ASSERT_EQ(run.status, 0) << run.err;
  const kvx_test::XmlCheck xml = kvx_test::check_xml(read_file(svg));
  ASSERT_TRUE(xml.ok) << xml.error;
  int paths = 0;
  int hollow = 0;
  for (const auto& e : xml.elements) {
    const auto c = e.attributes.find("class");
    if (c == e.attributes.end()) continue;
    if (e.name == "path" && c->second == "uncertainty") ++paths;
    if (e.name == "circle" && c->second == "pole hollow") {
      ++hollow;
      EXPECT_EQ(e.attributes.at("data-record"), "2");
    }
  }
  EXPECT_EQ(paths, 3);
  EXPECT_EQ(hollow, 1);
  EXPECT_NE(read_file(svg).find("1 hollow: wider than 10\xC2\xB0"), std::string::npos);
}

// With sets the hollow pole keeps its set's marker; --weighted adds the
// weighted group to the statistics file; no two outputs may be one file.
TEST(UncertaintyOutput, WithSetsAndStatistics) {
  TempDir dir;
  const std::string in = (dir / "r.txt").string();
  write_file(in, std::string(kHeader) + kThreeRecords);
  const std::string svg = (dir / "p.svg").string();
  const std::string stats_name = (dir / "s.json").string();
  const PlotRun run = run_korvanplot(
      {in, "--sets", "2", "--uncertainty", "--weighted", "--stats", stats_name, "-o", svg});
  ASSERT_EQ(run.status, 0) << run.err;
  const kvx_test::XmlCheck xml = kvx_test::check_xml(read_file(svg));
  ASSERT_TRUE(xml.ok) << xml.error;
  int hollow = 0;
  for (const auto& e : xml.elements) {
    const auto c = e.attributes.find("class");
    if (c != e.attributes.end() && c->second == "pole hollow") {
      ++hollow;
      EXPECT_EQ(e.attributes.at("data-record"), "2");
    }
  }
  EXPECT_EQ(hollow, 1);
  const std::string stats = read_file(stats_name);
  const std::size_t weighted = stats.find(R"({"name":"all","kind":"weighted","count":3,)");
  ASSERT_NE(weighted, std::string::npos) << stats;
  EXPECT_LT(stats.find(R"("kind":"file")"), weighted);
  EXPECT_GT(stats.find(R"("kind":"set")"), weighted);

  for (const std::vector<std::string>& clash :
       {std::vector<std::string>{in, "--table", stats_name, "--stats", stats_name, "-o", svg},
        std::vector<std::string>{in, "--table", svg, "-o", svg},
        std::vector<std::string>{in, "--table", in}}) {
    const PlotRun refused = run_korvanplot(clash);
    EXPECT_EQ(refused.status, 2) << clash[2];
    EXPECT_NE(refused.err.find("korvanplot: "), std::string::npos) << refused.err;
  }
}

}  // namespace
}  // namespace kvx::plot
