/*
 * Picks the reader for an input by its first line and gives both kinds of file out as the same
 * records. Once constructed, exactly one of results_ and table_ is set, and the other methods
 * choose their path by table_. For a results file next() leaves the full record in result_, so
 * result() must be called before the following next().
 */
#include "plot/input/data_file.h"

#include <utility>

#include "textio/format/shown_name.h"

namespace kvx::plot {

DataFile::DataFile(std::string name, const ColumnPicks& picks)
    : DataFile(std::move(name), TableSettings{picks, StrikeRule::right, GroupColumn::none}) {}

DataFile::DataFile(std::string name, const TableSettings& settings)
    : DataFile(TextSource(std::move(name)), settings) {}

DataFile::DataFile(TextSource source, const TableSettings& settings) {
  std::string_view first;
  if (!source.read_line(first)) {
    source.fail("empty file: neither a results file of korvandelix nor a table");
  }
  if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
    source.fail("a UTF-16 text: korvanplot reads UTF-8 (save the table as UTF-8 text)");
  }
  const bool results = is_results_title_line(first);
  // The line goes back so that the chosen reader meets its header from the start.
  source.put_back(first);
  if (results && settings.group_by != GroupColumn::none) {
    const std::string column(group_column_name(settings.group_by));
    source.fail_at(
        1, "--group-by " + column + ": a results file of korvandelix has no " + column + " column");
  }
  if (results) {
    results_.emplace(std::move(source));
  } else {
    table_.emplace(std::move(source), settings);
  }
}

const std::string& DataFile::name() const { return table_ ? table_->name() : results_->name(); }

const std::string& DataFile::title() const {
  // Returned by reference, so the empty title has to outlive the call.
  static const std::string none;
  return table_ ? none : results_->title();
}

// The caller may reuse one record, so for a results file each field is set again, even those it
// has no values for.
bool DataFile::next(DataRecord& record) {
  if (table_) return table_->next(record);
  ResultRecord& r = result_;
  if (!results_->next(r)) return false;
  record.number = r.number;
  record.line = r.line;
  record.has_plane = r.converted;
  record.strike = r.strike;
  record.dip = r.dip;
  record.has_line = false;
  record.trend = record.plunge = 0.0f;
  record.fault = r.converted ? RecordFault::none : RecordFault::skipped;
  record.reason.clear();
  if (!r.converted) {
    record.reason = "rejected by korvandelix";
    if (!r.comment.empty()) record.reason += " (" + shown_name(r.comment) + ")";
  }
  record.group.clear();
  return true;
}

// For a results file the argument is not looked at: the last record read is returned. The
// reference is to a member that later calls overwrite.
const ResultRecord& DataFile::result(const DataRecord& record) {
  if (table_) {
    result_ = ResultRecord{};
    result_.number = record.number;
    result_.line = record.line;
    result_.converted = record.has_plane;
    result_.strike = record.strike;
    result_.dip = record.dip;
  }
  return result_;
}

}  // namespace kvx::plot
