// An input of korvanplot: a results file of korvandelix or a table of planes
// and lines (table_file.h), told apart by the first line: a results file's
// title line (the quoted title, a tab and "input file = ") makes it a results
// file, whose two header lines are then required as before; any other first
// line starts a table.
#pragma once

#include <optional>
#include <string>

#include "plot/input/data_record.h"
#include "plot/input/results_file.h"
#include "plot/input/table_file.h"

namespace kvx::plot {

class DataFile {
 public:
  // Opens the file ("-" is standard input) and reads its header; the
  // settings are how a table is read (--columns, --strike-rule,
  // --group-by): a results file, which has no column to group by, is
  // refused with --group-by. Throws InputError.
  DataFile(std::string name, const TableSettings& settings);
  DataFile(std::string name, const ColumnPicks& picks);
  // Reads the source given (a file held open by the caller).
  DataFile(TextSource source, const TableSettings& settings);

  const std::string& name() const;
  // A results file's title; empty for a table.
  const std::string& title() const;
  bool is_table() const { return table_.has_value(); }

  // The next record; false at the end of the file. A record korvandelix
  // rejected is skipped, its error the reason. Throws InputError.
  bool next(DataRecord& record);

  // The record just read as a results file has it, with its measured values
  // and its comment; for a table, made from the record: no measured values
  // (a plane of a table has no field readings to be known by).
  const ResultRecord& result(const DataRecord& record);

 private:
  ResultRecord result_;
  std::optional<ResultsFile> results_;
  std::optional<TableFile> table_;
};

}  // namespace kvx::plot
