#include "plot/input/table_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "textio/base/fixed_text.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

constexpr char kBlanks = ' ';  // the separator of a table in blank-separated columns

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The separator of a header line: the most frequent of tab, semicolon and
// comma outside quotes (on a tie, in that order), else blanks.
char separator_of(std::string_view line) {
  std::size_t tabs = 0, semicolons = 0, commas = 0;
  bool inside = false;
  for (const char c : line) {
    if (c == '"') inside = !inside;
    if (inside) continue;
    tabs += c == '\t';
    semicolons += c == ';';
    commas += c == ',';
  }
  if (tabs == 0 && semicolons == 0 && commas == 0) return kBlanks;
  if (tabs >= semicolons && tabs >= commas) return '\t';
  return semicolons >= commas ? ';' : ',';
}

bool separates(char c, char separator) {
  return separator == kBlanks ? is_blank(c) : c == separator;
}

// True when a cell starts at `at`: only blanks dropped before a cell stand
// between it and a separator, or the start of the row.
bool cell_starts(std::string_view row, std::size_t at, char separator) {
  for (; at > 0; --at) {
    const char c = row[at - 1];
    if (separates(c, separator)) return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// Where a row stands in its quotes, read a piece at a time: a quote opens a
// quoted cell only at the start of a cell (after blanks); inside, "" is a
// quote and a lone " closes it. A row whose text ends inside a quoted cell
// continues on the next line. The quotes are found with memchr, so a row
// costs little more than its length.
struct QuoteScan {
  bool inside = false;
  std::size_t done = 0;  // the text scanned so far

  void scan(std::string_view text, char separator) {
    for (std::size_t k = done; k < text.size();) {
      const std::size_t q = text.find('"', k);
      if (q == std::string_view::npos) break;
      if (!inside) {
        inside = cell_starts(text, q, separator);
        k = q + 1;
      } else if (q + 1 < text.size() && text[q + 1] == '"') {
        k = q + 2;
      } else {
        inside = false;
        k = q + 1;
      }
    }
    done = text.size();
  }
};

// The end of the cell's text that starts at k: the next separator, or the
// end of the row.
std::size_t cell_end(std::string_view row, std::size_t k, char separator) {
  const std::size_t end =
      separator == kBlanks ? row.find_first_of(" \t", k) : row.find(separator, k);
  return end == std::string_view::npos ? row.size() : end;
}

// Splits a row into its first `limit` cells (at most); returns where it
// stopped (the row's length when it went to the end). Quoted cells are
// written into `unquoted`, which must not grow beyond the room it has (the
// row's length) while the cells are in use: they point into it.
std::size_t split_row(std::string_view row, char separator, std::size_t limit,
                      std::vector<std::string_view>& cells, std::string& unquoted) {
  cells.clear();
  unquoted.clear();
  unquoted.reserve(row.size());
  std::size_t k = 0;
  const std::size_t n = row.size();
  // Blanks before a cell are dropped, but for the tabs of a tab-separated row.
  auto dropped = [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
  while (cells.size() < limit) {
    while (k < n && dropped(row[k])) ++k;
    if (separator == kBlanks && k == n) return n;
    if (k < n && row[k] == '"') {
      const std::size_t start = unquoted.size();
      ++k;
      for (;;) {
        const std::size_t q = row.find('"', k);
        unquoted += row.substr(k, q == std::string_view::npos ? q : q - k);
        if (q == std::string_view::npos) {
          k = n;
          break;
        }
        k = q + 1;
        if (k < n && row[k] == '"') {
          unquoted += '"';
          ++k;
        } else {
          break;
        }
      }
      // Text after the closing quote (not RFC 4180) is kept, stripped.
      const std::size_t end = cell_end(row, k, separator);
      unquoted += stripped(row.substr(k, end - k));
      cells.emplace_back(unquoted.data() + start, unquoted.size() - start);
      k = end;
    } else {
      const std::size_t end = cell_end(row, k, separator);
      cells.push_back(stripped(row.substr(k, end - k)));
      k = end;
    }
    if (k >= n) return n;
    ++k;  // the separator
  }
  return k;
}

bool is_comment_or_blank(std::string_view line) {
  const std::string_view text = stripped(line);
  return text.empty() || text.front() == '#';
}

// A number as a cell holds it: a sign, digits with a decimal point (or a
// decimal comma where allowed), an exponent; "nan", "inf". False for
// anything else.
bool parse_number(std::string_view text, bool decimal_comma, double& value) {
  char copy[64];
  if (decimal_comma && text.find(',') != std::string_view::npos) {
    if (text.size() > sizeof copy) return false;
    for (std::size_t k = 0; k < text.size(); ++k) copy[k] = text[k] == ',' ? '.' : text[k];
    text = std::string_view(copy, text.size());
  }
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (stop != end) return false;
  if (error == std::errc::result_out_of_range) {
    // Beyond the range of a double: as large as infinity, or as small as 0.
    const bool tiny =
        text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
    value = tiny ? 0.0 : HUGE_VAL;
    return true;
  }
  return error == std::errc();
}

// The text of a cell in a message: control characters escaped, at most 40
// bytes (cut at a character's start).
std::string shown_cell(std::string_view text) {
  std::size_t cut = text.size();
  if (cut > 40) {
    cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out(1, '"');
  out += shown_name(text.substr(0, cut));
  if (cut < text.size()) out += "...";
  out += '"';
  return out;
}

bool is_angle(double value, double top) { return value >= 0.0 && value <= top; }

}  // namespace

TableFile::TableFile(TextSource source, const ColumnPicks& picks) : source_(std::move(source)) {
  std::string_view line;
  do {
    if (!source_.read_line(line)) {
      source_.fail(
          "no header line: neither a results file of korvandelix nor a table (a header line "
          "naming the columns, then a row a line)");
    }
  } while (is_comment_or_blank(line));
  separator_ = separator_of(line);
  source_.put_back(line);
  next_row();
  const std::vector<std::string> no_header;
  if (by_position_only(picks)) {
    // A first row whose picked cells are numbers is data.
    const std::string fault = find_table_columns(no_header, picks, columns_);
    bool numbers = fault.empty();
    for (const std::size_t c :
         {columns_.plane_azimuth, columns_.dip, columns_.trend, columns_.plunge}) {
      double value;
      if (numbers && c != TableColumns::none) {
        numbers = parse_number(cell(c), separator_ != ',', value);
      }
    }
    if (numbers) {
      pending_ = true;  // the row read is the first record
      needing_columns();
      return;
    }
  }
  for (const std::string_view name : cells_) header_.emplace_back(name);
  const std::string fault = find_table_columns(header_, picks, columns_);
  if (!fault.empty()) source_.fail_at(row_line_, fault);
  needing_columns();
}

// The rows need be split only up to the last column read.
void TableFile::needing_columns() {
  cells_needed_ = 0;
  for (const std::size_t c :
       {columns_.plane_azimuth, columns_.dip, columns_.trend, columns_.plunge, columns_.kind}) {
    if (c != TableColumns::none) cells_needed_ = std::max(cells_needed_, c + 1);
  }
}

bool TableFile::next_row() {
  for (;;) {
    std::string_view line;
    if (!source_.read_line(line)) return false;
    if (is_comment_or_blank(line)) continue;
    row_line_ = source_.line_number();
    row_.clear();
    if (line.find('"') != std::string_view::npos) {
      QuoteScan quotes;
      quotes.scan(line, separator_);
      if (quotes.inside) {
        row_.assign(line);
        while (quotes.inside) {
          if (!source_.read_line(line)) {
            source_.fail_at(row_line_, "a quoted cell is not closed by the end of the file");
          }
          row_ += '\n';
          row_ += line;
          if (row_.size() > TextSource::longest_line) {
            source_.fail_at(row_line_, "a row longer than 1 MiB (a quoted cell not closed?)");
          }
          quotes.scan(row_, separator_);
        }
        line = row_;
      }
    }
    const std::size_t stop = split_row(line, separator_, cells_needed_, cells_, unquoted_);
    bool empty = true;
    for (const std::string_view c : cells_) empty = empty && c.empty();
    // A row of empty cells is a blank line; the cells not split count too.
    if (empty && stop < line.size()) {
      empty =
          line.find_first_not_of(std::string(" \t\"") + separator_, stop) == std::string_view::npos;
    }
    if (!empty) return true;
  }
}

bool TableFile::number(std::size_t column, double& value) const {
  const std::string_view text = stripped(cell(column));
  if (text.empty()) return false;
  if (parse_number(text, separator_ != ',', value)) return true;
  std::string what = "column " + std::to_string(column + 1);
  if (column < header_.size()) what += " (" + shown_cell(header_[column]) + ")";
  source_.fail_at(row_line_, what + " is not a number: " + shown_cell(text));
}

bool TableFile::read_plane(DataRecord& record, std::size_t azimuth, bool strike, std::size_t dip) {
  double a, d;
  const bool has_azimuth = number(azimuth, a);
  const bool has_dip = number(dip, d);
  if (!has_azimuth || !has_dip || !is_angle(a, 360.0) || !is_angle(d, 90.0)) return false;
  double s = strike ? a : a - 90.0;
  if (s < 0.0) s += 360.0;
  record.has_plane = true;
  record.strike = static_cast<float>(s);
  record.dip = static_cast<float>(d);
  return true;
}

bool TableFile::read_line(DataRecord& record, std::size_t trend, std::size_t plunge) {
  double t, p;
  const bool has_trend = number(trend, t);
  const bool has_plunge = number(plunge, p);
  if (!has_trend || !has_plunge || !is_angle(t, 360.0) || !is_angle(p, 90.0)) return false;
  record.has_line = true;
  record.trend = static_cast<float>(t);
  record.plunge = static_cast<float>(p);
  return true;
}

bool TableFile::next(DataRecord& record) {
  if (pending_) {
    pending_ = false;
  } else if (!next_row()) {
    return false;
  }
  record = DataRecord{};
  record.number = ++records_;
  record.line = row_line_;
  const TableColumns& c = columns_;
  if (!c.planes()) {
    read_line(record, c.trend, c.plunge);
    return true;
  }
  const std::string_view kind = cell(c.kind);
  if (!kind.empty() && kind != kind_) {
    // Most rows repeat the type of the row before.
    kind_.assign(kind);
    kind_is_line_ = names_a_line(kind);
  }
  if (!kind.empty() && kind_is_line_) {
    // A line: from its own columns, else from the plane's.
    if (c.lines() && !blank_cells(c.trend, c.plunge)) {
      read_line(record, c.trend, c.plunge);
    } else if (!c.strike) {
      read_line(record, c.plane_azimuth, c.dip);
    } else if (!c.lines()) {
      source_.fail_at(row_line_, "a line (type " + shown_cell(kind) +
                                     ") in a table with strike and dip but no trend and "
                                     "plunge columns");
    }
    return true;
  }
  if (!c.lines()) {
    read_plane(record, c.plane_azimuth, c.strike, c.dip);
    return true;
  }
  // Both kinds of columns: what the row fills in. A half-filled pair, or a
  // value that is impossible, makes the whole row a record skipped.
  const bool plane = !blank_cells(c.plane_azimuth, c.dip);
  const bool line = !blank_cells(c.trend, c.plunge);
  const bool plane_ok = plane && read_plane(record, c.plane_azimuth, c.strike, c.dip);
  const bool line_ok = line && read_line(record, c.trend, c.plunge);
  if (plane != plane_ok || line != line_ok) record.has_plane = record.has_line = false;
  return true;
}

}  // namespace kvx::plot
