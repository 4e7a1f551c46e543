// Reading a table of planes and lines, one row at a time: a CSV file or text
// in columns, as field apps and spreadsheets export them.
//
//   # Quarry north wall, 2026-06-02          <- comment lines (#) and blank
//   station,type,dip direction,dip,trend,plunge   lines anywhere
//   N1,bedding,120,35,,
//   N1,lineation,,,95,20
//   "N2, east",fault,200,80,210,12         <- a fault and its striation
//
// - The header line is the first line that is neither blank nor a comment;
//   table_columns.h says which names it recognises. With --columns giving
//   only column numbers, a first line whose cells there read as values is
//   data: such a table needs no header line. A line starting with a
//   spreadsheet's error value ("#VALUE!,35") is a row, not a comment.
// - The separator is the one of tab, semicolon and comma found most often
//   outside quotes in the header line (on a tie, that order); a header with
//   none of them is separated by blanks (runs of blanks and tabs).
// - A cell may be quoted (RFC 4180): "..." holds separators, line feeds and
//   quotes written twice (""); blanks round a cell are dropped.
// - Numbers have a decimal point, or a decimal comma where the comma is not
//   the separator (semicolon, tab and blank separated tables, as spreadsheets
//   write them in much of Europe): "35,5" is 35.5 there. An exponent is
//   read; "inf" is a number, impossible as an angle.
// - Lines: the rules of text_source.h (CRLF, a byte-order mark, 1 MiB).
//
// Each row is one record, numbered from 1; a row of empty cells is a blank
// line. What a row holds:
// - in a table with the columns of one kind only, that kind; but a row of a
//   table of planes whose type cell (type/kind column) names a line
//   (table_columns.h's names_a_line) is a line: from its trend and plunge
//   columns, else from its plane and rake, else read from the dip direction
//   and dip columns (a plunge written in the dip column, as some apps do);
// - in a table with both kinds of columns (or a rake column), what the row
//   fills in: a plane, a line, or both (a fault and its striation, given by
//   its trend and plunge or by its rake in the plane).
// A cell that says nothing (cell_values.h's is_missing: empty, "NA", "-",
// "#VALUE!"...) is empty. The values a cell can hold: table_columns.h's
// forms, and cell_values.h's (quadrant bearings, dips with their side, two
// values in a cell).
//
// A row whose values are missing (a cell empty where a value is needed, half
// a pair filled) or impossible (a dip or plunge outside 0 to 90 degrees, an
// azimuth outside 0 to 360, a rake outside 0 to 180) is skipped: counted, not
// drawn, like a record korvandelix rejected. A row that cannot be read (a
// cell that is not a value of its column, a side of dip along the strike or
// against the dip direction, a number of cells other than the header's: a
// row is never read shifted) is a record whose fault says so; the run ends
// once the whole input has been read. Either kind carries its reason. Only a
// quote not closed by the end of the file, and the faults of a header line,
// end the reading at once ("NAME:LINE: ...", the row's first line).
//
// In a table separated by blanks a row may end before the header does (its
// last cells empty, for blanks cannot write an empty cell); in any other a
// row has exactly the header's cells (a table without a header line: the
// first row's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plot/input/data_record.h"
#include "plot/input/table_columns.h"
#include "plot/input/text_source.h"

namespace kvx::plot {

class TableFile {
 public:
  // Reads the header line from the source (at the start of its file) and
  // finds the columns. Throws InputError, also when the column to group by
  // is not there.
  TableFile(TextSource source, const TableSettings& settings);
  TableFile(TextSource source, const ColumnPicks& picks);
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  const std::string& name() const { return source_.name(); }
  const TableColumns& columns() const { return columns_; }
  // ',', ';', '\t', or ' ' for blanks.
  char separator() const { return separator_; }

  // The next record; false at the end of the file. Throws InputError.
  bool next(DataRecord& record);

 private:
  // The next row that is not blank or a comment, its cells in cells_.
  bool next_row();
  void needing_columns();
  bool first_row_is_data(const ColumnPicks& picks);
  void read_row(DataRecord& record);
  void read_typed_line(DataRecord& record, std::string_view kind);
  // Each reads its values into the record; false when the record is
  // skipped or cannot be read (its fault and reason set).
  bool read_plane(DataRecord& record);
  bool read_line(DataRecord& record, std::size_t trend, std::size_t plunge, bool pair,
                 bool plunge_first);
  bool read_rake(DataRecord& record);
  bool two_values(DataRecord& record, std::size_t first, std::size_t second, bool pair,
                  bool swapped, std::string_view& a, std::string_view& b) const;
  bool present(DataRecord& record, std::size_t column, std::string_view text) const;
  bool number_in(DataRecord& record, std::size_t column, std::string_view text,
                 double& value) const;
  bool azimuth_in(DataRecord& record, std::size_t column, std::string_view text,
                  double& value) const;
  bool within(DataRecord& record, std::size_t column, std::string_view text, double value,
              double top, std::string_view what) const;
  // "column 4 ("Dip")".
  std::string column_text(std::size_t column) const;
  std::string_view cell(std::size_t column) const {
    return column < cells_.size() ? cells_[column] : std::string_view();
  }
  bool blank(std::size_t column) const;

  TextSource source_;
  TableColumns columns_;
  StrikeRule strike_rule_ = StrikeRule::right;
  std::size_t group_column_ = TableColumns::none;
  char separator_ = ',';
  bool decimal_comma_ = false;
  std::vector<std::string> header_;  // the header's names; empty without one
  std::size_t row_width_ = 0;        // the cells of the header (or of the first row)
  std::vector<std::string_view> cells_;
  std::size_t row_cells_ = 0;                                // the cells of the row read
  std::size_t cells_needed_ = static_cast<std::size_t>(-1);  // split no further
  std::string row_;                                          // a row continued over line ends
  std::string unquoted_;                                     // the text of quoted cells
  std::string kind_;  // the type cell read last, and whether it names a line
  bool kind_is_line_ = false;
  double strike_ = 0.0;  // the plane read last, for its rake
  double dip_ = 0.0;
  std::int64_t row_line_ = 0;
  bool pending_ = false;  // the row in cells_ is the next record (no header line)
  std::int64_t records_ = 0;
};

}  // namespace kvx::plot
