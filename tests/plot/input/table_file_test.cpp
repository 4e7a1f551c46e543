// Tables of planes and lines as field apps and spreadsheets write them: the
// header names recognised, separators, quoting, line rules, --columns, the
// kind of each row, and the rows that are skipped or cannot be read.
#include "plot/input/table_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/input/data_file.h"
#include "plot/input/table_reading.h"
#include "plot/plot_support.h"

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::TempDir;
using kvx_test::write_file;
using table_reading::picks_of;
using table_reading::Read;
using table_reading::read_text;

TableColumns columns_of(const std::string& header, const std::string& columns = "") {
  TempDir dir;
  write_file(dir / "t.csv", header + "\n");
  const TableFile table(TextSource((dir / "t.csv").string()), picks_of(columns));
  return table.columns();
}

constexpr std::size_t none = TableColumns::none;

// Header text -> the columns recognised (indices from 0).
TEST(TableColumns, HeaderNamesRecognised) {
  const struct {
    std::string header;
    std::size_t azimuth;
    bool strike;
    std::size_t dip, trend, plunge, kind;
  } cases[] = {
      {"dip_direction,dip", 0, false, 1, none, none, none},
      {"DipDir,Dip", 0, false, 1, none, none, none},
      {"dip direction;dip", 0, false, 1, none, none, none},
      {"Dip-Direction (deg)\tDip Angle [\xC2\xB0]", 0, false, 1, none, none, none},
      {"\"Dip  Direction\" dip", 0, false, 1, none, none, none},
      {"Dip Azimuth,DIP", 0, false, 1, none, none, none},
      {"azimuth,dip", 0, false, 1, none, none, none},
      {"strike dip", 0, true, 1, none, none, none},
      {"Strike,Dip,Dip Direction", 2, false, 1, none, none, none},
      {"trend,plunge", none, false, none, 0, 1, none},
      {"Azimuth;Plunge", none, false, none, 0, 1, none},
      {"id,Plunge Direction,Plunge Angle,Kind", none, false, none, 1, 2, 3},
      {"station type dipdir dip trend plunge notes", 2, false, 3, 4, 5, 1},
      {"TYPE,Strike,Dip,Trend,Plunge", 1, true, 2, 3, 4, 0},
      {"dip,dip,dipdir,dip", 2, false, 0, none, none, none},
      {"x,azimuth,dip,plunge", 1, false, 2, 1, 3, none},
  };
  for (const auto& c : cases) {
    const TableColumns t = columns_of(c.header);
    EXPECT_EQ(t.plane_azimuth, c.azimuth) << c.header;
    EXPECT_EQ(t.strike(), c.strike) << c.header;
    EXPECT_EQ(t.dip, c.dip) << c.header;
    EXPECT_EQ(t.trend, c.trend) << c.header;
    EXPECT_EQ(t.plunge, c.plunge) << c.header;
    EXPECT_EQ(t.kind, c.kind) << c.header;
  }
}

TEST(TableColumns, ColumnsNamedOnTheCommandLine) {
  // By name (read as header names are) and by number; a role named there
  // wins over the header's own names; "ROLE=" drops a column.
  TableColumns t = columns_of("DDR,DIP_ANGLE_X,Notes", "dipdir=ddr,dip=dip angle x");
  EXPECT_EQ(t.plane_azimuth, 0u);
  EXPECT_EQ(t.dip, 1u);
  t = columns_of("a,b,c,d", "strike=3,dip=4");
  EXPECT_EQ(t.plane_azimuth, 2u);
  EXPECT_TRUE(t.strike());
  EXPECT_EQ(t.dip, 3u);
  t = columns_of("dip direction,strike,dip", "strike=2");
  EXPECT_EQ(t.plane_azimuth, 1u);
  EXPECT_TRUE(t.strike());
  t = columns_of("type,dipdir,dip", "type=");
  EXPECT_EQ(t.kind, none);
  t = columns_of("trend,plunge,dip,dipdir,x", "dip=x");
  EXPECT_EQ(t.dip, 4u);
  EXPECT_EQ(t.plane_azimuth, 3u);

  const std::string roles =
      "dipdir, strike, dip, trend, plunge, pole_trend, pole_plunge, rake, type, set, domain, "
      "azimuth, or two joined by a slash: dip/dipdir";
  const struct {
    std::string text;
    std::string fault;
  } bad[] = {
      {"", "\"\" is not ROLE=COLUMN (ROLE: " + roles + ")"},
      {"dip", "\"dip\" is not ROLE=COLUMN (ROLE: " + roles + ")"},
      {"colour=3", "unknown role \"colour\" (" + roles + ")"},
      {"dip=3,Dip=4", "the dip column is named twice"},
      {"dip=0", "column numbers start at 1"},
      // What was typed, its controls escaped.
      {"\x1b[31m=3", "unknown role \"\\033[31m\" (" + roles + ")"},
      {"dip=4,\xc2\x9b", "\"\\302\\233\" is not ROLE=COLUMN (ROLE: " + roles + ")"},
  };
  for (const auto& b : bad) {
    ColumnPicks picks;
    EXPECT_EQ(parse_column_picks(b.text, picks), b.fault) << b.text;
  }
  EXPECT_EQ(read_text("a,b\n1,2\n", "dipdir=a,dip=c").error,
            "1: no column named \"c\" (--columns)");
  // The column as typed, not as names are compared.
  EXPECT_EQ(read_text("a,b\n1,2\n", "dipdir=-3,dip=b").error,
            "1: no column named \"-3\" (--columns)");
  EXPECT_EQ(read_text("a,b\n1,2\n", "dipdir=\x1b[31m,dip=b").error,
            "1: no column named \"\\033[31m\" (--columns)");
  EXPECT_EQ(read_text("a,b\n1,2\n", "dipdir=Dip Dir (deg),dip=b").error,
            "1: no column named \"Dip Dir (deg)\" (--columns)");
  EXPECT_EQ(read_text("a,b\n1,2\n", "dipdir=1,dip=3").error,
            "1: no column 3 (--columns): the header line has 2");
}

TEST(TableColumns, NamesOfLines) {
  for (const char* line : {"l", "L", "L1", "l12", "line", "Lineation", "linear", "slickenline",
                           "Fold axis", "fold_axis", "Mineral lineation", "LINE"}) {
    EXPECT_TRUE(names_a_line(line)) << line;
  }
  for (const char* plane :
       {"", "p", "plane", "Bedding", "S1", "joint", "fault", "Axial plane", "foliation", "Ls"}) {
    EXPECT_FALSE(names_a_line(plane)) << plane;
  }
}

// One table of three planes and a line in every form a spreadsheet or a
// field app writes it reads the same.
TEST(TableFile, SeparatorsQuotingAndLineRules) {
  const std::string forms[] = {
      "dipdir,dip,type\n120,35.5,\n200,80,\n10,5,L\n300,0,plane\n",
      "dipdir;dip;type\n120;35,5;\n200;80;\n10;5;L\n300;0;plane\n",
      "dipdir\tdip\ttype\n120\t35,5\t\n200\t80\t\n10\t5\tL\n300\t0\tplane\n",
      "dipdir  dip   type\n  120   35.5\n200 80\n 10  5 L\n300 0 plane  \n",
      // A byte-order mark, CRLF, comments and blank lines, a row of empty
      // cells, quoted cells with separators, doubled quotes and line feeds.
      "\xEF\xBB\xBF# exported by a field app\r\n\r\n\"dipdir\",\"dip\",\"type\"\r\n"
      "\"120\",\" 35.5 \",\"\"\r\n# a note\r\n,,\r\n200,80,\"\"\r\n"
      "  \"10\" , \"5\" , \"L\"  \r\n300,+0,\"plane, \"\"bedding\"\"\nsecond row\"\r\n",
      // Semicolons with quoted decimal commas; a semicolon inside quotes.
      "\"dip;dir\";dip;type;dipdir\nx;\"35,5\";;120\nx;80;;200\nx;\"5\";L;10\n\"a;b\";0;;300\n",
  };
  for (const std::string& text : forms) {
    const Read read = read_text(text);
    ASSERT_EQ(read.error, "") << text;
    EXPECT_TRUE(read.table);
    ASSERT_EQ(read.records.size(), 4u) << text;
    const DataRecord* r = read.records.data();
    EXPECT_TRUE(r[0].has_plane && !r[0].has_line);
    EXPECT_EQ(r[0].strike, 30.0f) << text;
    EXPECT_EQ(r[0].dip, 35.5f) << text;
    EXPECT_EQ(r[1].strike, 110.0f);
    EXPECT_EQ(r[1].dip, 80.0f);
    EXPECT_TRUE(r[2].has_line && !r[2].has_plane) << text;
    EXPECT_EQ(r[2].trend, 10.0f);
    EXPECT_EQ(r[2].plunge, 5.0f);
    EXPECT_EQ(r[3].strike, 210.0f);
    EXPECT_EQ(r[3].dip, 0.0f);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r[k].number, static_cast<std::int64_t>(k + 1));
  }
  // Line numbers count comments, blank lines and quoted line feeds.
  const Read read = read_text(forms[4] + "10,20,\n");
  ASSERT_EQ(read.records.size(), 5u);
  EXPECT_EQ(read.records[0].line, 4);
  EXPECT_EQ(read.records[1].line, 7);
  EXPECT_EQ(read.records[3].line, 9);
  EXPECT_EQ(read.records[4].line, 11);
}

// Cells after the last column read are not split, yet their quotes still
// join lines, and a row with something in them only is a record (skipped),
// not a blank line.
TEST(TableFile, CellsAfterTheLastColumnRead) {
  const Read read = read_text(
      "dipdir,dip,notes,more\n120,35,\"a\nb, \"\"c\"\"\",x\n,,only a note,\n, "
      ",\"\",\n200,80,\"\n\",\n");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[0].strike, 30.0f);
  EXPECT_EQ(read.records[0].line, 2);
  EXPECT_TRUE(read.records[1].skipped());
  EXPECT_EQ(read.records[1].line, 4);
  EXPECT_EQ(read.records[2].number, 3);
  EXPECT_EQ(read.records[2].line, 6);
  EXPECT_EQ(read.records[2].strike, 110.0f);
}

TEST(TableFile, ColumnNumbersWithoutAHeaderLine) {
  // Every role picked by number and the first line's cells numbers: data.
  Read read = read_text("# no header\n1 N 120 35\n2 S 200 80\n", "dipdir=3,dip=4");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].strike, 30.0f);
  EXPECT_EQ(read.records[0].line, 2);
  // A header line is still passed over.
  read = read_text("id dd d\n1 120 35\n", "dipdir=2,dip=3");
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].strike, 30.0f);
}

// What each row holds in tables of one and of both kinds.
TEST(TableFile, KindOfEachRow) {
  struct Expect {
    bool plane, line;
    float a, b;  // strike and dip, or trend and plunge when only a line
  };
  const struct {
    std::string text;
    std::vector<Expect> rows;
  } cases[] = {
      // Planes; a row typed as a line has its plunge in the dip column.
      {"type,dipdir,dip\nbedding,120,35\nlineation,95,20\n",
       {{true, false, 30, 35}, {false, true, 95, 20}}},
      // Lines only: the type column is not read.
      {"type,trend,plunge\nS1,95,20\n", {{false, true, 95, 20}}},
      // Both: what the row fills in, a fault and its striation both; a
      // half-filled pair skips the row.
      {"dipdir,dip,trend,plunge\n120,35,,\n,,95,20\n200,80,210,12\n,,,5\n120,35,95,\n",
       {{true, false, 30, 35},
        {false, true, 95, 20},
        {true, true, 110, 80},
        {false, false, 0, 0},
        {false, false, 0, 0}}},
      // Both, typed: a line from its own columns, else from the plane's; a
      // plane with its striation.
      {"type,dipdir,dip,trend,plunge\nL,,,95,20\nL,95,20,,\nfault,200,80,210,12\n",
       {{false, true, 95, 20}, {false, true, 95, 20}, {true, true, 110, 80}}},
  };
  for (const auto& c : cases) {
    const Read read = read_text(c.text);
    ASSERT_EQ(read.error, "") << c.text;
    ASSERT_EQ(read.records.size(), c.rows.size()) << c.text;
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      const DataRecord& r = read.records[k];
      const Expect& e = c.rows[k];
      EXPECT_EQ(r.has_plane, e.plane) << c.text << k;
      EXPECT_EQ(r.has_line, e.line) << c.text << k;
      if (e.plane) {
        EXPECT_EQ(r.strike, e.a) << c.text << k;
        EXPECT_EQ(r.dip, e.b) << c.text << k;
      } else if (e.line) {
        EXPECT_EQ(r.trend, e.a) << c.text << k;
        EXPECT_EQ(r.plunge, e.b) << c.text << k;
      }
    }
  }
}

// Values that can be read but that no measurement has are skipped; the
// record is counted and numbered all the same.
TEST(TableFile, ImpossibleAndMissingValuesAreSkipped) {
  const Read read = read_text(
      "dipdir,dip\n120,35\n120,90.5\n120,-1\n360.5,10\n-10,10\nnan,10\n120,inf\n120,\n"
      ",35\n1e400,10\n360,90\n0,0\n3.5e1,1e-400\n");
  ASSERT_EQ(read.error, "");
  std::vector<bool> kept;
  for (const DataRecord& r : read.records) kept.push_back(!r.skipped());
  EXPECT_EQ(kept, (std::vector<bool>{true, false, false, false, false, false, false, false, false,
                                     false, true, true, true}));
  EXPECT_EQ(read.records.back().number, 13);
  EXPECT_EQ(read.records.back().strike, 305.0f);
  EXPECT_EQ(read.records.back().dip, 0.0f);
  EXPECT_EQ(read.records[10].strike, 270.0f);
}

// A row that cannot be read ends the reading with the file and the line.
TEST(TableFile, RowsThatCannotBeRead) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"dipdir,dip\n120,35\n120,4O\n", "3: column 2 (\"dip\") is not a number: \"4O\""},
      {"dipdir,dip\n0x10,35\n", "2: column 1 (\"dipdir\") is not a number: \"0x10\""},
      {"dipdir,dip\n120\xC2\xB0,35\n", "2: column 1 (\"dipdir\") is not a number: \"120\xC2\xB0\""},
      {"dipdir,dip\n+-1,35\n", "2: column 1 (\"dipdir\") is not a number: \"+-1\""},
      {"dipdir dip\n120 35,5,1\n", "2: column 2 (\"dip\") is not a number: \"35,5,1\""},
      {"dipdir,dip\n120,\"35\n\n", "2: a quoted cell is not closed by the end of the file"},
      {"dipdir,dip\n\"1\x1b[2J\",1\n", "2: column 1 (\"dipdir\") is not a number: \"1\\033[2J\""},
      {"strike,dip,type\n10,20,lineation\n",
       "2: a line (type \"lineation\") in a table with strike and dip but no trend and plunge "
       "columns"},
      {"", "0: empty file: neither a results file of korvandelix nor a table"},
      {"# only\n\n",
       "2: no header line: neither a results file of korvandelix nor a table (a "
       "header line naming the columns, then a row a line)"},
      {"not a results file\n",
       "1: not a results file of korvandelix, nor a table: its header line names no columns of "
       "planes (dip direction or strike, and dip) or of lines (trend and plunge); --columns "
       "names them"},
      {"\xFF\xFE"
       "d\0i\0p\0",
       "1: a UTF-16 text: korvanplot reads UTF-8 (save the table as UTF-8 text)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_text(c.text).error, c.error) << c.text;
  }
  // A cell's text in a message is cut at 40 bytes, at a character's start.
  const Read long_cell = read_text("dipdir,dip\n" + std::string(39, 'x') + "\xC3\xA9" + "yy,1\n");
  EXPECT_EQ(long_cell.error,
            "2: column 1 (\"dipdir\") is not a number: \"" + std::string(39, 'x') + "...\"");
}

// Results files are still told by their title line, a byte-order mark
// before it passed over.
TEST(TableFile, ResultsFilesAreStillResultsFiles) {
  const std::string results = kvx_test::results_text("t", {kvx_test::plane(30, 40)});
  for (const std::string& text : {results, "\xEF\xBB\xBF" + results}) {
    const Read read = read_text(text);
    ASSERT_EQ(read.error, "");
    EXPECT_FALSE(read.table);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].strike, 30.0f);
  }
}

}  // namespace
}  // namespace kvx::plot
