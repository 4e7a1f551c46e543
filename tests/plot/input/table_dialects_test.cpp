// The dialects of field notebooks: quadrant bearings and dips with their
// side, two values in a cell, poles, strikes by the left-hand rule, rakes;
// missing-value markers and the number of cells a row has; the column a run
// groups its records by. Each a table of cases, malformed ones among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/input/table_reading.h"

namespace kvx::plot {
namespace {

using table_reading::picks_of;
using table_reading::read_text;
using table_reading::read_with;

// What a record is expected to be: a plane, a line, both, or a fault whose
// reason is given.
struct Want {
  enum Kind { a_plane, a_line, both, skipped, unreadable } kind;
  float a = 0, b = 0;  // strike and dip, or trend and plunge for a line
  float c = 0, d = 0;  // the line's trend and plunge of both
  std::string reason;  // of a fault
};
Want plane_of(float strike, float dip) { return {Want::a_plane, strike, dip, 0, 0, ""}; }
Want line_of(float trend, float plunge) { return {Want::a_line, trend, plunge, 0, 0, ""}; }
Want both_of(float strike, float dip, float trend, float plunge) {
  return {Want::both, strike, dip, trend, plunge, ""};
}
Want skip_for(std::string reason) { return {Want::skipped, 0, 0, 0, 0, std::move(reason)}; }
Want refuse_for(std::string reason) { return {Want::unreadable, 0, 0, 0, 0, std::move(reason)}; }

struct DialectCase {
  std::string text;
  std::vector<Want> records;
  std::string columns = "";
  StrikeRule rule = StrikeRule::right;
};

void expect_records(const DialectCase& c) {
  SCOPED_TRACE(c.text);
  const table_reading::Read read =
      read_with(c.text, TableSettings{picks_of(c.columns), c.rule, GroupColumn::none});
  ASSERT_EQ(read.records.size(), c.records.size());
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k + 1));
    const DataRecord& r = read.records[k];
    const Want& w = c.records[k];
    switch (w.kind) {
      case Want::a_plane:
      case Want::both:
        ASSERT_TRUE(r.has_plane) << r.reason;
        EXPECT_NEAR(r.strike, w.a, 1e-4);
        EXPECT_NEAR(r.dip, w.b, 1e-4);
        ASSERT_EQ(r.has_line, w.kind == Want::both);
        if (w.kind == Want::both) {
          EXPECT_NEAR(r.trend, w.c, 1e-4);
          EXPECT_NEAR(r.plunge, w.d, 1e-4);
        }
        EXPECT_EQ(r.fault, RecordFault::none);
        break;
      case Want::a_line:
        ASSERT_TRUE(r.has_line && !r.has_plane) << r.reason;
        EXPECT_NEAR(r.trend, w.a, 1e-4);
        EXPECT_NEAR(r.plunge, w.b, 1e-4);
        break;
      case Want::skipped:
      case Want::unreadable:
        EXPECT_TRUE(r.skipped());
        EXPECT_EQ(r.fault,
                  w.kind == Want::skipped ? RecordFault::skipped : RecordFault::unreadable);
        EXPECT_EQ(r.reason, w.reason);
        break;
    }
  }
}

// Quadrant bearings and the side of dip; the plane of each row as strike and
// dip by the right-hand rule (N37W 73NE: dip direction 053, strike 323).
TEST(TableDialects, QuadrantNotation) {
  const DialectCase cases[] = {
      {"strike,dip\nN37W,73NE\nN37W,73\nS37E,73\nS37E,73 NE\n143,73NE\n",
       {plane_of(323, 73), plane_of(323, 73), plane_of(143, 73), plane_of(323, 73),
        plane_of(323, 73)}},
      // 190 19 E: the side in a column of its own, or with the dip.
      {"strike dip dipdir\n190 19 E\n10 19 E\n190 19 100\n",
       {plane_of(10, 19), plane_of(10, 19), plane_of(10, 19)}},
      {"strike,dip\n190,19 E\n190,19E\n", {plane_of(10, 19), plane_of(10, 19)}},
      {"strike;dip\nN37,5W;73,5NE\n", {plane_of(322.5, 73.5)}},
      {"dip direction,dip\nS53W,40\n053,73NE\n", {plane_of(143, 40), plane_of(323, 73)}},
      // Malformed: a side along the strike, against the dip direction, a
      // compass point where no strike gives it meaning, a bearing beyond
      // 90, letters that are no side.
      {"strike,dip\n45,30NE\nN100E,30\n45,30XY\n",
       {refuse_for("column 2 (\"dip\"): the side of dip, \"30NE\", lies along the strike, \"45\""),
        refuse_for("column 1 (\"strike\") is not a number: \"N100E\""),
        refuse_for("column 2 (\"dip\") is not a number: \"30XY\"")}},
      {"dipdir,dip\n053,73SW\nNE,30\n",
       {refuse_for("column 2 (\"dip\"): the side of dip, \"73SW\", is not that of the dip "
                   "direction, \"053\""),
        refuse_for("column 1 (\"dipdir\") gives only the side of dip, \"NE\", and the table has "
                   "no strike column")}},
      {"strike,dip,dipdir\n190,19,E\n,19,E\n",
       {plane_of(10, 19), skip_for("column 1 (\"strike\") is empty")}},
  };
  for (const DialectCase& c : cases) expect_records(c);
}

// Two values in a cell, in the order the header or --columns gives; poles
// as trend and plunge; strikes by the left-hand rule.
TEST(TableDialects, PairsPolesAndTheLeftHandRule) {
  const DialectCase cases[] = {
      {"id,Dip/Dip Direction\na,73/053\nb,73 / 53\n", {plane_of(323, 73), plane_of(323, 73)}},
      {"dipdir/dip\n053/73\n", {plane_of(323, 73)}},
      {"strike/dip\nN37W/73NE\n", {plane_of(323, 73)}},
      {"Orientation\n73/053\n", {plane_of(323, 73)}, "dip/dipdir=orientation"},
      {"x,y\nq,053/73\n", {plane_of(323, 73)}, "dipdir/dip=2"},
      {"trend/plunge\n095/20\n", {line_of(95, 20)}},
      {"plunge/trend\n20/095\n", {line_of(95, 20)}},
      {"dip/dipdir\n73/\nNA\n73\n73/0x5\n",
       {skip_for("column 1 (\"dip/dipdir\") holds \"73/\": a value is missing"),
        skip_for("column 1 (\"dip/dipdir\") holds \"NA\""),
        refuse_for("column 1 (\"dip/dipdir\") is not two values joined by a slash: \"73\""),
        refuse_for("column 1 (\"dip/dipdir\") is not a number: \"0x5\"")}},
      // A pole: the plane normal to it.
      {"pole trend,pole plunge\n233,17\n0,90\n10,95\n",
       {plane_of(323, 73), plane_of(90, 0),
        skip_for("column 2 (\"pole plunge\") is \"95\": not a plunge from 0 to 90")}},
      {"a,b\n233,17\n", {plane_of(323, 73)}, "pole_trend=a,pole_plunge=b"},
      {"PoleTrend/PolePlunge\n233/17\n", {plane_of(323, 73)}},
      // The left-hand rule: the dip to the left of the strike; a side given
      // wins over either rule.
      {"strike,dip\n143,73\n323,73SW\n0,90\n",
       {plane_of(323, 73), plane_of(143, 73), plane_of(180, 90)},
       "",
       StrikeRule::left},
      {"strike,dip\n143,73\n", {plane_of(143, 73)}, "", StrikeRule::right},
  };
  for (const DialectCase& c : cases) expect_records(c);
  ColumnPicks picks;
  EXPECT_EQ(parse_column_picks("dip/trend=3", picks),
            "\"dip/trend\" is not a pair of values one cell can hold (dip/dipdir, dipdir/dip, "
            "strike/dip, trend/plunge, pole_trend/pole_plunge, in either order)");
  EXPECT_EQ(parse_column_picks("dip=1,dipdir/dip=2", picks), "the dip column is named twice");
}

// A rake gives the line in its row's plane, from the strike by the
// right-hand rule (down the dip at 90); trend and plunge given win.
TEST(TableDialects, Rakes) {
  const DialectCase cases[] = {
      {"strike,dip,rake\n0,30,90\n0,90,30\n0,90,150\n0,30,\n0,30,190\n0,30,x\n",
       {both_of(0, 30, 90, 30), both_of(0, 90, 0, 30), both_of(0, 90, 180, 30), plane_of(0, 30),
        skip_for("column 3 (\"rake\") is \"190\": not a rake from 0 to 180"),
        refuse_for("column 3 (\"rake\") is not a number: \"x\"")}},
      {"dipdir,dip,rake,trend,plunge\n090,30,90,,\n090,30,45,200,10\n,,45,,\n",
       {both_of(0, 30, 90, 30), both_of(0, 30, 200, 10),
        skip_for("column 3 (\"rake\") holds a rake, but the row has no plane for it")}},
      // A row typed as a line, given by its rake, is the line alone.
      {"type,strike,dip,rake\nslickenline,0,90,30\nbedding,0,30,\n",
       {line_of(0, 30), plane_of(0, 30)}},
      {"a,b,c\n0,30,90\n", {both_of(0, 30, 90, 30)}, "strike=a,dip=b,rake=c"},
  };
  for (const DialectCase& c : cases) expect_records(c);
  EXPECT_EQ(read_text("trend,plunge,r\n1,2,3\n", "rake=r").error,
            "1: a rake column (--columns) in a table without the columns of planes: a rake is "
            "of a line in its row's plane");
}

// The markers of a missing value skip the row with their column named; a
// row starting with a spreadsheet's error value is a row, not a comment.
TEST(TableDialects, MissingValuesSkipTheRow) {
  const DialectCase cases[] = {
      {"dipdir,dip\n120,NA\n120,-\n?,35\n120,#VALUE!\n#DIV/0!,35\n120,nan\n120,\n# note\n120,35\n",
       {skip_for("column 2 (\"dip\") holds \"NA\""), skip_for("column 2 (\"dip\") holds \"-\""),
        skip_for("column 1 (\"dipdir\") holds \"?\""),
        skip_for("column 2 (\"dip\") holds \"#VALUE!\""),
        skip_for("column 1 (\"dipdir\") holds \"#DIV/0!\""),
        skip_for("column 2 (\"dip\") holds \"nan\""), skip_for("column 2 (\"dip\") is empty"),
        plane_of(30, 35)}},
      // In a table of both kinds a pair of markers is no value there.
      {"dipdir,dip,trend,plunge\n120,35,NA,NA\nN/A,n/a,95,20\n120,35,95,NA\n",
       {plane_of(30, 35), line_of(95, 20), skip_for("column 4 (\"plunge\") holds \"NA\"")}},
  };
  for (const DialectCase& c : cases) expect_records(c);
}

// A row of more or fewer cells than the header is never read shifted; in a
// table separated by blanks a row may end early.
TEST(TableDialects, CellsOfARowAgainstTheHeader) {
  const DialectCase cases[] = {
      {"dipdir,dip\n120,35,5\n120\n120,35\n",
       {refuse_for("3 cells where the header has 2 (a decimal comma, as in 35,5, splits a number "
                   "in two in a comma-separated table: write 35.5)"),
        refuse_for("1 cell where the header has 2"), plane_of(30, 35)}},
      {"dipdir;dip;note\n120;35;a;b\n120;35\n120;35;\"a;b\"\n",
       {refuse_for("4 cells where the header has 3"), refuse_for("2 cells where the header has 3"),
        plane_of(30, 35)}},
      {"dipdir dip type\n120 35\n120 35 L x\n",
       {plane_of(30, 35), refuse_for("4 cells where the header has 3")}},
      {"dipdir,dip,note\n120,35,\"a, \"\"b\"\", c\"\n", {plane_of(30, 35)}},
      // Without a header line the first row gives the width.
      {"1,120,35\n2,120\n",
       {plane_of(30, 35), refuse_for("2 cells where the first row has 3")},
       "dipdir=2,dip=3"},
  };
  for (const DialectCase& c : cases) expect_records(c);
}

// The value of the column grouped by, blanks round it dropped, empty where
// the cell says nothing; a table or a results file without the column is
// refused.
TEST(TableDialects, TheColumnGroupedBy) {
  const struct {
    GroupColumn column;
    std::string text;
    std::vector<std::string> groups;
  } cases[] = {
      {GroupColumn::set,
       "Set,dipdir,dip\n J1 ,120,35\nNA,120,35\n,120,35\nj1,120,\n",
       {"J1", "", "", "j1"}},
      {GroupColumn::type, "type,trend,plunge\nL1,95,20\n", {"L1"}},
      {GroupColumn::domain, "dipdir;dip;Structural Domain\n120;35;north limb\n", {"north limb"}},
  };
  for (const auto& c : cases) {
    const table_reading::Read read =
        read_with(c.text, TableSettings{{}, StrikeRule::right, c.column});
    ASSERT_EQ(read.error, "") << c.text;
    ASSERT_EQ(read.records.size(), c.groups.size()) << c.text;
    for (std::size_t k = 0; k < c.groups.size(); ++k) EXPECT_EQ(read.records[k].group, c.groups[k]);
  }
  EXPECT_EQ(
      read_with("dipdir,dip\n1,2\n", TableSettings{{}, StrikeRule::right, GroupColumn::set}).error,
      "1: --group-by set: the table has no set column (--columns set=COLUMN names one)");
  EXPECT_EQ(read_with("a,dipdir,dip\nx,1,2\n",
                      TableSettings{picks_of("domain=a"), StrikeRule::right, GroupColumn::domain})
                .records.at(0)
                .group,
            "x");
  EXPECT_EQ(read_with(kvx_test::results_text("t", {kvx_test::plane(30, 40)}),
                      TableSettings{{}, StrikeRule::right, GroupColumn::type})
                .error,
            "1: --group-by type: a results file of korvandelix has no type column");
}

}  // namespace
}  // namespace kvx::plot
