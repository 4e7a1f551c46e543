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
//   only column numbers, a first line whose cells there are numbers is data:
//   such a table needs no header line.
// - The separator is the one of tab, semicolon and comma found most often
//   outside quotes in the header line (on a tie, that order); a header with
//   none of them is separated by blanks (runs of blanks and tabs).
// - A cell may be quoted (RFC 4180): "..." holds separators, line feeds and
//   quotes written twice (""); blanks round a cell are dropped.
// - Numbers have a decimal point, or a decimal comma where the comma is not
//   the separator (semicolon, tab and blank separated tables, as spreadsheets
//   write them in much of Europe): "35,5" is 35.5 there. An exponent is
//   read; "nan" and "inf" are numbers, impossible as angles.
// - Lines: the rules of text_source.h (CRLF, a byte-order mark, 1 MiB).
//
// Each row is one record, numbered from 1; a row of empty cells is a blank
// line. What a row holds:
// - in a table with the columns of one kind only, that kind; but a row of a
//   table of planes whose type cell (type/kind column) names a line
//   (table_columns.h's names_a_line) is a line, read from the dip direction
//   and dip columns (a plunge written in the dip column, as some apps do);
// - in a table with both kinds of columns, what the row fills in: a plane, a
//   line, or both (a fault and its striation); a row typed as a line is a
//   line only, from the trend and plunge, or else from the dip direction and
//   dip.
// A row that cannot be read (a cell that is not a number where a number is
// needed, a line in a table with strike but no trend or dip direction
// column, a quote not closed) ends the reading with "NAME:LINE: ..." (the
// row's first line). A row whose values can be read but are missing (an
// empty cell where a value is needed) or impossible (a dip or plunge outside
// 0 to 90 degrees, an azimuth outside 0 to 360, "nan") is skipped: counted,
// not drawn, like a record korvandelix rejected.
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
  // finds the columns. Throws InputError.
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
  bool read_plane(DataRecord& record, std::size_t azimuth, bool strike, std::size_t dip);
  bool read_line(DataRecord& record, std::size_t trend, std::size_t plunge);
  // The number in a cell; false for an empty cell; fails for a cell that is
  // not a number.
  bool number(std::size_t column, double& value) const;
  std::string_view cell(std::size_t column) const {
    return column < cells_.size() ? cells_[column] : std::string_view();
  }
  bool blank_cells(std::size_t a, std::size_t b) const {
    return cell(a).empty() && cell(b).empty();
  }

  TextSource source_;
  TableColumns columns_;
  char separator_ = ',';
  std::vector<std::string> header_;  // the header's names; empty without one
  std::vector<std::string_view> cells_;
  std::size_t cells_needed_ = static_cast<std::size_t>(-1);  // split no further
  std::string row_;                                          // a row continued over line ends
  std::string unquoted_;                                     // the text of quoted cells
  std::string kind_;  // the type cell read last, and whether it names a line
  bool kind_is_line_ = false;
  std::int64_t row_line_ = 0;
  bool pending_ = false;  // the row in cells_ is the next record (no header line)
  std::int64_t records_ = 0;
};

}  // namespace kvx::plot
