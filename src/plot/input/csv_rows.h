// The rows of a table as text: the separator a header line uses, where a row
// stands in its quotes, and a row split into its cells (RFC 4180 quoting,
// blanks round a cell dropped) or counted cell by cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::plot {

// The separator of a table in blank-separated columns (runs of blanks and
// tabs).
inline constexpr char kBlanks = ' ';

// The separator of a header line: the most frequent of tab, semicolon and
// comma outside quotes (on a tie, in that order), else blanks.
char separator_of(std::string_view line);

// Where a row stands in its quotes, read a piece at a time: a quote opens a
// quoted cell only at the start of a cell (after blanks); inside, "" is a
// quote and a lone " closes it. A row whose text ends inside a quoted cell
// continues on the next line. The quotes are found with memchr, so a row
// costs little more than its length.
struct QuoteScan {
  bool inside = false;
  std::size_t done = 0;  // the text scanned so far

  void scan(std::string_view text, char separator);
};

// Splits a row into its first `limit` cells (at most); returns where it
// stopped (the row's length when it went to the end), and `more`: cells
// follow from there (perhaps one empty cell after a last separator). Quoted
// cells are written into `unquoted`, which must not grow beyond the room it
// has (the row's length) while the cells are in use: they point into it.
std::size_t split_row(std::string_view row, char separator, std::size_t limit,
                      std::vector<std::string_view>& cells, std::string& unquoted, bool& more);

// The number of cells of the whole row, as split_row would find them
// without a limit; `quotes`: the row holds a quote somewhere (without one a
// row of separators is counted by its separators alone).
std::size_t count_cells(std::string_view row, char separator, bool quotes);

}  // namespace kvx::plot
