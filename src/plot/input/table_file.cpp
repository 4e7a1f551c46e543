/*
 * Turns the text of a table into records of planes and lines, one row a call. The constructor
 * works out the separator, the decimal sign and the columns from the first row, and each call of
 * next() then splits one row into cells_, checks its width and hands it to read_row(), which picks
 * the readers for a plane, a line or a rake. Planes are brought to one form, a strike with the dip
 * to its right, whichever columns gave them. A bad row does not stop the reading: the readers
 * return false and leave a fault and its reason in the record. The cells are views that the next
 * row replaces, so a record copies what it keeps.
 */
#include "plot/input/table_file.h"

#include <algorithm>
#include <utility>

#include "orient/attitude.h"
#include "plot/input/cell_values.h"
#include "plot/input/csv_rows.h"
#include "textio/base/fixed_text.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// A comment line starts with '#', but for a row whose first cell is a
// spreadsheet's error value ("#VALUE!;35").
bool is_comment_or_blank(std::string_view line, char separator) {
  const std::string_view text = stripped(line);
  if (text.empty()) return true;
  if (text.front() != '#') return false;
  const std::size_t end = separator == kBlanks ? text.find_first_of(" \t") : text.find(separator);
  const std::string_view first = stripped(text.substr(0, end));
  // A lone "#" is tested by itself, so that it makes a comment whatever is_missing() says of it.
  // Otherwise only a first cell that counts as missing, such as "#VALUE!", makes the line a row.
  return first == "#" || !is_missing(first);
}

// The text of a cell in a message: control characters escaped, at most 40
// bytes (cut at a character's start).
std::string shown_cell(std::string_view text) {
  std::size_t cut = text.size();
  if (cut > 40) {
    // Steps back while the first byte left out continues a UTF-8 character. With a two-byte
    // character at bytes 39 and 40, byte 40 is a continuation, so the cut moves to 39 and the
    // whole character is dropped.
    cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out(1, '"');
  out += shown_name(text.substr(0, cut));
  if (cut < text.size()) out += "...";
  out += '"';
  return out;
}

// Takes off one full turn at most, which is enough for the callers here: they pass no more than
// 360 + 180. 440 gives 80, and 360 gives 0.
double turned(double azimuth) { return azimuth >= 360.0 ? azimuth - 360.0 : azimuth; }

// Sets a record's fault, keeping the first reason (a row that cannot be
// read wins over one skipped).
void fault(DataRecord& record, RecordFault kind, std::string reason) {
  // An unreadable record keeps its first reason for good; a skipped one can still become
  // unreadable, but a second skip does not replace its reason.
  if (record.fault == RecordFault::unreadable) return;
  if (record.fault == RecordFault::skipped && kind == RecordFault::skipped) return;
  record.fault = kind;
  record.reason = std::move(reason);
}

// True when a cell could hold one of the values of a table's columns: a
// number, a quadrant bearing, a dip with its side, a compass point, two
// values joined by a slash; a missing value.
bool looks_like_value(std::string_view text, bool decimal_comma) {
  double value;
  SidedAngle angle;
  std::string_view a, b;
  // The halves of a pair are tested by the same rules as a whole cell, so a missing half still
  // counts as a value. The numbers parsed are thrown away; only whether they parse matters.
  if (split_pair(text, a, b)) {
    return looks_like_value(a, decimal_comma) && looks_like_value(b, decimal_comma);
  }
  return is_missing(text) || sided_angle(text, decimal_comma, angle) ||
         quadrant_bearing(text, decimal_comma, value) || compass_point(text, value);
}

}  // namespace

TableFile::TableFile(TextSource source, const ColumnPicks& picks)
    : TableFile(std::move(source), TableSettings{picks, StrikeRule::right, GroupColumn::none}) {}

TableFile::TableFile(TextSource source, const TableSettings& settings)
    : source_(std::move(source)), strike_rule_(settings.strike_rule) {
  std::string_view line;
  do {
    if (!source_.read_line(line)) {
      source_.fail(
          "no header line: neither a results file of korvandelix nor a table (a header line "
          "naming the columns, then a row a line)");
    }
  } while (stripped(line).empty() || stripped(line).front() == '#');
  // The separator has to be known before any row is split, and the decimal comma follows from it.
  // The line is then put back so that next_row() reads it like any other row, quoted cells running
  // over line ends included.
  separator_ = separator_of(line);
  decimal_comma_ = separator_ != ',';
  source_.put_back(line);
  next_row();
  // cells_needed_ still has its largest value here, so the first row is split in full. Its width
  // is the measure for every later row.
  row_width_ = row_cells_;
  // first_row_is_data() also fills columns_ when it succeeds. header_ then stays empty, which
  // column_text() and next() take as the sign of a table without a header line.
  if (by_position_only(settings.columns) && first_row_is_data(settings.columns)) {
    pending_ = true;  // the row read is the first record
  } else {
    for (const std::string_view name : cells_) header_.emplace_back(name);
    const std::string fault = find_table_columns(header_, settings.columns, columns_);
    if (!fault.empty()) source_.fail_at(row_line_, fault);
  }
  if (settings.group_by != GroupColumn::none) {
    group_column_ = columns_.group(settings.group_by);
    if (group_column_ == TableColumns::none) {
      const std::string name(group_column_name(settings.group_by));
      source_.fail_at(row_line_, "--group-by " + name + ": the table has no " + name +
                                     " column (--columns " + name + "=COLUMN names one)");
    }
  }
  // Comes last because it needs both columns_ and group_column_, and because the header names
  // above need all the cells of the first row.
  needing_columns();
}

// A first row whose picked cells read as values is data.
bool TableFile::first_row_is_data(const ColumnPicks& picks) {
  const std::vector<std::string> no_header;
  // A fault in the picks is not reported from here: the constructor then takes the row as a
  // header, looks for the columns again and reports what that finds.
  if (!find_table_columns(no_header, picks, columns_).empty()) return false;
  for (const std::size_t c :
       {columns_.plane_azimuth, columns_.dip, columns_.trend, columns_.plunge, columns_.rake}) {
    // A picked column past the end of the row reads as an empty cell, which does not speak against
    // data. Type and group columns are not tested, since their values are words just as header
    // names are.
    if (c != TableColumns::none && !looks_like_value(cell(c), decimal_comma_)) return false;
  }
  return true;
}

// The rows need be split only up to the last column read.
void TableFile::needing_columns() {
  // Holds a count, not an index: if the last column read has index 5, six cells are split. The set
  // and domain columns matter only when one of them is the group column.
  cells_needed_ = 0;
  for (const std::size_t c :
       {columns_.plane_azimuth, columns_.dip, columns_.strike_beside, columns_.trend,
        columns_.plunge, columns_.rake, columns_.kind, group_column_}) {
    if (c != TableColumns::none) cells_needed_ = std::max(cells_needed_, c + 1);
  }
}

bool TableFile::next_row() {
  for (;;) {
    std::string_view line;
    if (!source_.read_line(line)) return false;
    if (is_comment_or_blank(line, separator_)) continue;
    // Taken before any continuation lines are read, so that a record and its messages give the
    // line where the row starts.
    row_line_ = source_.line_number();
    row_.clear();
    const bool quotes = line.find('"') != std::string_view::npos;
    if (quotes) {
      QuoteScan scan;
      scan.scan(line, separator_);
      if (scan.inside) {
        // Each read_line() sets the view anew, so a row that goes on past its line end is gathered
        // in row_, with the line feeds put back as part of the quoted cell.
        row_.assign(line);
        while (scan.inside) {
          if (!source_.read_line(line)) {
            source_.fail_at(row_line_, "a quoted cell is not closed by the end of the file");
          }
          row_ += '\n';
          row_ += line;
          // Without this limit a quote left open would gather the whole rest of the file in memory
          // before the fault was found.
          if (row_.size() > TextSource::longest_line) {
            source_.fail_at(row_line_, "a row longer than 1 MiB (a quoted cell not closed?)");
          }
          scan.scan(row_, separator_);
        }
        line = row_;
      }
    }
    bool more = false;
    const std::size_t stop = split_row(line, separator_, cells_needed_, cells_, unquoted_, more);
    bool empty = true;
    for (const std::string_view c : cells_) empty = empty && c.empty();
    // A row of empty cells is a blank line; the cells not split count too.
    if (empty && stop < line.size()) {
      // Looks for anything but separators, blanks and quotes after the point where the split
      // stopped. With two cells needed, ",,,x" has two empty cells split, but the x keeps the row
      // from being taken for a blank line.
      empty =
          line.find_first_not_of(std::string(" \t\"") + separator_, stop) == std::string_view::npos;
    }
    if (!empty) {
      // The cells not split, counted from where the split stopped.
      const std::string_view rest = line.substr(stop);
      // The full width is counted although not all cells are split, because next() compares it
      // with row_width_. A row of nine cells with four split counts 4 + 5.
      row_cells_ = cells_.size();
      if (more) {
        row_cells_ +=
            count_cells(rest, separator_, quotes && rest.find('"') != std::string_view::npos);
      }
      return true;
    }
  }
}

std::string TableFile::column_text(std::size_t column) const {
  std::string what = "column " + std::to_string(column + 1);
  if (column < header_.size()) what += " (" + shown_cell(header_[column]) + ")";
  return what;
}

// True also for a column the table does not have: its index is past every cell, so cell() gives an
// empty text. Callers rely on this for rows that end early.
bool TableFile::blank(std::size_t column) const { return is_missing(cell(column)); }

bool TableFile::present(DataRecord& record, std::size_t column, std::string_view text) const {
  // Most cells are numbers (a cell is stripped): no marker starts with a digit.
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') return true;
  if (!is_missing(text)) return true;
  // A missing value makes the record skipped, while text that does not parse, as in number_in(),
  // makes it unreadable.
  fault(record, RecordFault::skipped,
        column_text(column) + (text.empty() ? " is empty" : " holds " + shown_cell(text)));
  return false;
}

bool TableFile::number_in(DataRecord& record, std::size_t column, std::string_view text,
                          double& value) const {
  if (parse_number(text, decimal_comma_, value)) return true;
  fault(record, RecordFault::unreadable,
        column_text(column) + " is not a number: " + shown_cell(text));
  return false;
}

bool TableFile::azimuth_in(DataRecord& record, std::size_t column, std::string_view text,
                           double& value) const {
  if (parse_number(text, decimal_comma_, value) || quadrant_bearing(text, decimal_comma_, value)) {
    return true;
  }
  fault(record, RecordFault::unreadable,
        column_text(column) + " is not a number: " + shown_cell(text));
  return false;
}

bool TableFile::within(DataRecord& record, std::size_t column, std::string_view text, double value,
                       double top, std::string_view what) const {
  // Both ends are allowed, so an azimuth of 360 passes. The test is written for what is accepted,
  // so that a value that is not a number would fail it, as infinity does.
  if (value >= 0.0 && value <= top) return true;
  fault(record, RecordFault::skipped,
        column_text(column) + " is " + shown_cell(text) + ": not " + std::string(what));
  return false;
}

bool TableFile::two_values(DataRecord& record, std::size_t first, std::size_t second, bool pair,
                           bool swapped, std::string_view& a, std::string_view& b) const {
  if (!pair) {
    a = cell(first);
    b = cell(second);
    return present(record, first, a) && present(record, second, b);
  }
  const std::string_view whole = cell(first);
  if (!present(record, first, whole)) return false;
  std::string_view x, y;
  if (!split_pair(whole, x, y)) {
    fault(record, RecordFault::unreadable,
          column_text(first) + " is not two values joined by a slash: " + shown_cell(whole));
    return false;
  }
  if (is_missing(x) || is_missing(y)) {
    fault(record, RecordFault::skipped,
          column_text(first) + " holds " + shown_cell(whole) + ": a value is missing");
    return false;
  }
  // The azimuth always goes to a and the inclination to b. For "73/053" in a dip-first column x is
  // 73 and y is 053, so swapped gives a = 053 and b = 73.
  a = swapped ? y : x;
  b = swapped ? x : y;
  return true;
}

bool TableFile::read_plane(DataRecord& record) {
  const TableColumns& c = columns_;
  std::string_view azimuth_text, dip_text;
  if (!two_values(record, c.plane_azimuth, c.dip, c.plane_pair, c.pair_dip_first, azimuth_text,
                  dip_text)) {
    return false;
  }
  if (c.plane == PlaneForm::pole) {
    double trend, plunge;
    if (!azimuth_in(record, c.plane_azimuth, azimuth_text, trend) ||
        !number_in(record, c.dip, dip_text, plunge) ||
        !within(record, c.plane_azimuth, azimuth_text, trend, 360.0, "a trend from 0 to 360") ||
        !within(record, c.dip, dip_text, plunge, 90.0, "a plunge from 0 to 90")) {
      return false;
    }
    // The plane normal to the pole: its dip direction opposite the pole's trend.
    strike_ = turned(trend + 90.0);
    // A pole of trend 300 and plunge 55 gives the strike turned(390) = 30 and the dip 35: the
    // plane dips toward 120, opposite the pole.
    dip_ = 90.0 - plunge;
  } else {
    SidedAngle dip;
    if (!sided_angle(dip_text, decimal_comma_, dip)) {
      fault(record, RecordFault::unreadable,
            column_text(c.dip) + " is not a number: " + shown_cell(dip_text));
      return false;
    }
    if (!within(record, c.dip, dip_text, dip.value, 90.0, "a dip from 0 to 90")) return false;
    double azimuth = 0.0;
    double side = 0.0;
    bool strike = c.strike();
    std::size_t strike_column = c.plane_azimuth;
    std::string_view strike_text = azimuth_text;
    if (!strike && compass_point(azimuth_text, side)) {
      // A dip direction as a compass point: the side of dip of the strike beside it.
      if (c.strike_beside == TableColumns::none) {
        fault(record, RecordFault::unreadable,
              column_text(c.plane_azimuth) + " gives only the side of dip, " +
                  shown_cell(azimuth_text) + ", and the table has no strike column");
        return false;
      }
      strike = true;
      strike_column = c.strike_beside;
      strike_text = cell(strike_column);
      if (!present(record, strike_column, strike_text)) return false;
      // A side written in the dip cell itself comes before the compass point of the dip direction
      // column.
      if (!dip.sided) {
        dip.sided = true;
        dip.side = side;
      }
    } else if (!strike && !azimuth_in(record, c.plane_azimuth, azimuth_text, azimuth)) {
      return false;
    }
    if (strike) {
      if (!azimuth_in(record, strike_column, strike_text, azimuth) ||
          !within(record, strike_column, strike_text, azimuth, 360.0, "a strike from 0 to 360")) {
        return false;
      }
      // The strike rule decides only where the row gives no side of dip; otherwise dips_right()
      // sets the answer. For strike 190, dip 19 and side E (90), the right of the strike is 280
      // and the left 100, so the dip is to the left and strike_ becomes turned(370) = 10.
      bool right = strike_rule_ == StrikeRule::right;
      if (dip.sided && !dips_right(azimuth, dip.side, right)) {
        fault(record, RecordFault::unreadable,
              column_text(c.dip) + ": the side of dip, " + shown_cell(dip_text) +
                  ", lies along the strike, " + shown_cell(strike_text));
        return false;
      }
      strike_ = right ? azimuth : turned(azimuth + 180.0);
    } else {
      if (!within(record, c.plane_azimuth, azimuth_text, azimuth, 360.0,
                  "a dip direction from 0 to 360")) {
        return false;
      }
      // The side needs only to agree roughly: a dip direction of 120 goes with S (180, 60 apart)
      // but not with N (0, 120 apart).
      if (dip.sided && azimuth_difference(azimuth, dip.side) >= 90.0) {
        fault(record, RecordFault::unreadable,
              column_text(c.dip) + ": the side of dip, " + shown_cell(dip_text) +
                  ", is not that of the dip direction, " + shown_cell(azimuth_text));
        return false;
      }
      // A dip direction of 45 gives -45, brought back to 315.
      strike_ = azimuth - 90.0;
      if (strike_ < 0.0) strike_ += 360.0;
    }
    dip_ = dip.value;
  }
  // Set only once every check has passed. The record holds floats, while strike_ and dip_ keep the
  // doubles for read_rake().
  record.has_plane = true;
  record.strike = static_cast<float>(strike_);
  record.dip = static_cast<float>(dip_);
  return true;
}

bool TableFile::read_line(DataRecord& record, std::size_t trend, std::size_t plunge, bool pair,
                          bool plunge_first) {
  std::string_view trend_text, plunge_text;
  double t, p;
  // The order matters: t and p have no value until they are parsed, and the chain stops at the
  // first fault. The columns are parameters because read_typed_line() also passes the dip
  // direction and dip columns.
  if (!two_values(record, trend, plunge, pair, plunge_first, trend_text, plunge_text) ||
      !azimuth_in(record, trend, trend_text, t) || !number_in(record, plunge, plunge_text, p) ||
      !within(record, trend, trend_text, t, 360.0, "a trend from 0 to 360") ||
      !within(record, plunge, plunge_text, p, 90.0, "a plunge from 0 to 90")) {
    return false;
  }
  record.has_line = true;
  record.trend = static_cast<float>(t);
  record.plunge = static_cast<float>(p);
  return true;
}

// The line of the rake in the plane just read.
bool TableFile::read_rake(DataRecord& record) {
  const std::size_t column = columns_.rake;
  const std::string_view text = cell(column);
  double rake;
  if (!present(record, column, text) || !number_in(record, column, text, rake) ||
      !within(record, column, text, rake, 180.0, "a rake from 0 to 180")) {
    return false;
  }
  // Uses the plane left in strike_ and dip_, so read_plane() must have succeeded for this same
  // record first; otherwise the rake would be measured in an earlier row's plane.
  const orient::TrendPlunge line = orient::rake_line(strike_, dip_, rake);
  record.has_line = true;
  record.trend = static_cast<float>(line.trend);
  record.plunge = static_cast<float>(line.plunge);
  return true;
}

// A row typed as a line: from its trend and plunge, else from its plane and
// rake, else from the dip direction and dip columns.
void TableFile::read_typed_line(DataRecord& record, std::string_view kind) {
  const TableColumns& c = columns_;
  // One filled cell of the two is enough to choose this way, so a half-filled pair is reported by
  // read_line() and not passed over for the rake.
  if (c.lines() && !(blank(c.trend) && blank(c.plunge))) {
    read_line(record, c.trend, c.plunge, c.line_pair, c.pair_plunge_first);
  } else if (c.rake != TableColumns::none && !blank(c.rake)) {
    if (read_plane(record) && read_rake(record)) {
      // The plane served only to place the rake; the row is typed as a line and must not count as
      // a plane too.
      record.has_plane = false;
    } else {
      record.has_plane = record.has_line = false;
    }
  } else if (c.plane == PlaneForm::dip_direction) {
    read_line(record, c.plane_azimuth, c.dip, c.plane_pair, c.pair_dip_first);
  } else if (c.lines()) {
    // Reached with both cells blank and no other way to give the line; read_line() then sets the
    // fault that names the empty cell.
    read_line(record, c.trend, c.plunge, c.line_pair, c.pair_plunge_first);
  } else {
    fault(record, RecordFault::unreadable,
          "a line (type " + shown_cell(kind) + ") in a table with " +
              (c.strike() ? "strike and dip" : "poles of planes") +
              " but no trend and plunge columns");
  }
}

void TableFile::read_row(DataRecord& record) {
  const TableColumns& c = columns_;
  if (!c.planes()) {
    read_line(record, c.trend, c.plunge, c.line_pair, c.pair_plunge_first);
    return;
  }
  const std::string_view kind = cell(c.kind);
  if (!kind.empty() && kind != kind_) {
    // Most rows repeat the type of the row before.
    kind_.assign(kind);
    kind_is_line_ = names_a_line(kind);
  }
  // The test for an empty cell is needed because kind_is_line_ keeps the answer of an earlier row.
  // A row without a type goes by the cells it fills in.
  if (!kind.empty() && kind_is_line_) {
    read_typed_line(record, kind);
    return;
  }
  if (!c.lines() && c.rake == TableColumns::none) {
    read_plane(record);
    return;
  }
  // Both kinds of columns: what the row fills in. A half-filled pair, or a
  // value that is impossible, makes the whole row a record skipped.
  const bool plane = !(blank(c.plane_azimuth) && blank(c.dip));
  const bool line = c.lines() && !(blank(c.trend) && blank(c.plunge));
  // A trend and plunge come before a rake: where the row fills in either of them, its rake is not
  // read.
  const bool rake = !line && c.rake != TableColumns::none && !blank(c.rake);
  bool ok = !plane || read_plane(record);
  if (ok && line) ok = read_line(record, c.trend, c.plunge, c.line_pair, c.pair_plunge_first);
  if (ok && rake) {
    if (plane) {
      ok = read_rake(record);
    } else {
      fault(record, RecordFault::skipped,
            column_text(c.rake) + " holds a rake, but the row has no plane for it");
      ok = false;
    }
  }
  // Drops a plane already read when the line or rake after it fails, so that no half of a faulty
  // row is used.
  if (!ok) record.has_plane = record.has_line = false;
}

bool TableFile::next(DataRecord& record) {
  if (pending_) {
    pending_ = false;
  } else if (!next_row()) {
    return false;
  }
  // The caller may pass the same record again and again, so every field a row may leave unset is
  // cleared here. Faulty rows take a number too.
  record.number = ++records_;
  record.line = row_line_;
  record.has_plane = record.has_line = false;
  record.fault = RecordFault::none;
  record.reason.clear();
  record.group.clear();
  const bool blanks = separator_ == kBlanks;
  if (row_cells_ > row_width_ || (row_cells_ < row_width_ && !blanks)) {
    std::string reason =
        std::to_string(row_cells_) + (row_cells_ == 1 ? " cell where the " : " cells where the ") +
        (header_.empty() ? "first row has " : "header has ") + std::to_string(row_width_);
    // For example, "120,35,5" under a header of two names has three cells. The hint would make no
    // sense for a row that is too short or for another separator.
    if (separator_ == ',' && row_cells_ > row_width_) {
      reason +=
          " (a decimal comma, as in 35,5, splits a number in two in a comma-separated "
          "table: write 35.5)";
    }
    fault(record, RecordFault::unreadable, std::move(reason));
    // A faulty row is still a record, so the result is true; false means only that the input has
    // ended.
    return true;
  }
  if (group_column_ != TableColumns::none && !blank(group_column_)) {
    record.group.assign(stripped(cell(group_column_)));
  }
  read_row(record);
  // Catches rows of tables with both kinds of columns, where read_row() finds nothing filled in
  // and sets no fault itself.
  if (record.skipped() && record.fault == RecordFault::none) {
    fault(record, RecordFault::skipped, "no plane or line: their cells are empty");
  }
  return true;
}

}  // namespace kvx::plot
