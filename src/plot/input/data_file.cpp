#include "plot/input/data_file.h"

#include <utility>

namespace kvx::plot {

DataFile::DataFile(std::string name, const ColumnPicks& picks)
    : DataFile(TextSource(std::move(name)), picks) {}

DataFile::DataFile(TextSource source, const ColumnPicks& picks) {
  std::string_view first;
  if (!source.read_line(first)) {
    source.fail("empty file: neither a results file of korvandelix nor a table");
  }
  if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
    source.fail("a UTF-16 text: korvanplot reads UTF-8 (save the table as UTF-8 text)");
  }
  const bool results = is_results_title_line(first);
  source.put_back(first);
  if (results) {
    results_.emplace(std::move(source));
  } else {
    table_.emplace(std::move(source), picks);
  }
}

const std::string& DataFile::name() const { return table_ ? table_->name() : results_->name(); }

const std::string& DataFile::title() const {
  static const std::string none;
  return table_ ? none : results_->title();
}

bool DataFile::next(DataRecord& record) {
  if (table_) return table_->next(record);
  ResultRecord& r = result_;
  if (!results_->next(r)) return false;
  record = DataRecord{};
  record.number = r.number;
  record.line = r.line;
  record.has_plane = r.converted;
  record.strike = r.strike;
  record.dip = r.dip;
  return true;
}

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
