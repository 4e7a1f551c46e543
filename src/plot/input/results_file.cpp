#include "plot/input/results_file.h"

#include <cmath>
#include <utility>

#include "textio/base/fixed_text.h"
#include "textio/format/free_text.h"
#include "truedip/checks.h"

namespace kvx::plot {

namespace {

// The column names of the second header line, in their order.
constexpr std::string_view kColumns[] = {"dipa1",  "dipdir1", "dipa2",  "dipdir2",
                                         "strike", "dip",     "comment"};

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool is_results_title_line(std::string_view line) {
  const std::size_t tab = line.find('\t');
  const std::string_view head = line.substr(0, tab);
  return tab != std::string_view::npos && line.substr(tab + 1).starts_with("input file = ") &&
         head.size() >= 2 && head.front() == '\'' && head.back() == '\'';
}

ResultsFile::ResultsFile(std::string name) : ResultsFile(TextSource(std::move(name))) {}

ResultsFile::ResultsFile(TextSource source) : source_(std::move(source)) {
  std::string_view line;
  if (!read_line(line)) fail("empty file, not a results file of korvandelix");
  // First line: the quoted title, a tab, "input file = ...".
  if (!is_results_title_line(line)) {
    fail(
        "not a results file of korvandelix (the first line should be the quoted title, "
        "a tab and \"input file = \")");
  }
  // korvandelix writes an apostrophe of the title doubled between the
  // quotes ('Jones'' wall'): read back as one.
  const std::string_view head = line.substr(0, line.find('\t'));
  const std::string_view quoted = head.substr(1, head.size() - 2);
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    title_ += quoted[i];
    if (quoted[i] == '\'' && i + 1 < quoted.size() && quoted[i + 1] == '\'') ++i;
  }
  if (blank(title_)) title_.clear();

  if (!read_line(line)) fail("the column-name line is missing");
  FixedText names[7] = {FixedText(16), FixedText(16), FixedText(16), FixedText(16),
                        FixedText(16), FixedText(16), FixedText(16)};
  const ReadItem items[7] = {names[0], names[1], names[2], names[3], names[4], names[5], names[6]};
  bool ok = parse_free_text(line, items).ok();
  for (std::size_t i = 0; ok && i < 7; ++i) ok = names[i].trimmed() == kColumns[i];
  if (!ok) {
    fail(
        "not the column-name line of a results file "
        "('dipa1' 'dipdir1' 'dipa2' 'dipdir2' 'strike' 'dip' 'comment')");
  }
}

bool ResultsFile::next(ResultRecord& record) {
  ResultLine& columns = columns_;
  for (;;) {
    std::string_view line;
    if (!read_line(line)) return false;
    if (read_fixed_result_line(line, columns)) break;
    if (blank(line)) continue;
    read_result_line(line, columns);
    break;
  }
  if (columns.columns < 6) {
    fail("not a result line: " + std::to_string(columns.columns) +
         " tab-separated columns where a result line has 7");
  }
  record.number = ++records_;
  record.line = source_.line_number();
  record.comment.clear();
  record.measured = columns.measured;
  const ColumnValue s = columns.strike_column;
  const ColumnValue d = columns.dip_column;
  if (s == ColumnValue::blank && d == ColumnValue::blank) {
    record.converted = false;
    const std::string_view comment = columns.comment;
    const std::size_t from = comment.find_first_not_of(' ');
    if (from != std::string_view::npos) {
      record.comment.assign(comment.substr(from, comment.find_last_not_of(' ') + 1 - from));
    }
    return true;
  }
  if (s != ColumnValue::number) fail("the strike column (5th) is not a number");
  if (d != ColumnValue::number) fail("the dip column (6th) is not a number");
  float strike = columns.strike;
  float dip = columns.dip;
  // korvandelix writes a value it could not compute as NaN or INF: such a
  // record cannot be drawn and counts as skipped.
  if (!std::isfinite(strike) || !std::isfinite(dip)) {
    record.converted = false;
    record.comment = "strike or dip not a finite number";
    return true;
  }
  // korvandelix writes strikes in [0, 360) (360.0 after rounding); another
  // strike was typed in by hand and is refused like a dip out of range.
  if (strike < 0.0f || strike > 360.0f) {
    fail("the strike column (5th) is outside 0 to 360 degrees");
  }
  // A plane within a hair of vertical whose float arctangent rounded past a
  // right angle is written with dip -90.0 by korvandelix: the same vertical
  // plane as dip 90 along the same strike.
  if (dip == -90.0f) dip = 90.0f;
  if (dip < 0.0f || dip > 90.0f) fail("the dip column (6th) is outside 0 to 90 degrees");
  record.converted = true;
  record.strike = strike;
  record.dip = dip;
  return true;
}

bool measured_observation(const MeasuredValues& m, truedip::Observation<double>& o) {
  if (!m.readable) return false;
  if (m.format == DataFormat::alphanumerical) {
    if (truedip::check_alphanumerical(m.dipa1, m.letter1, m.dipa2, m.letter2) !=
        truedip::CheckFailure::none) {
      return false;
    }
    o = truedip::alphanumerical_observation<double>(m.dipa1, m.letter1, m.dipa2, m.letter2);
    return true;
  }
  o = truedip::numerical_observation<double>(m.dipa1, m.azimuth1, m.dipa2, m.azimuth2);
  return std::isfinite(o.dipa1) && std::isfinite(o.azimuth1) && std::isfinite(o.azimuth2);
}

}  // namespace kvx::plot
