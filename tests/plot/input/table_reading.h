// Reading a table's text as korvanplot reads an input, for the tests of the
// table reader: every record, and the message of a fault.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/input/data_file.h"
#include "plot/plot_support.h"

namespace kvx::plot::table_reading {

using kvx_test::TempDir;
using kvx_test::write_file;

inline ColumnPicks picks_of(const std::string& text) {
  ColumnPicks picks;
  if (!text.empty()) {
    const std::string fault = parse_column_picks(text, picks);
    EXPECT_EQ(fault, "") << text;
  }
  return picks;
}

// Every record of a file of this text, read as korvanplot reads an input.
struct Read {
  bool table = false;
  std::vector<DataRecord> records;
  // The message without the file's name (of the reading's end, else of the
  // first record that cannot be read: "LINE: reason"), or empty.
  std::string error;
};

inline Read read_with(const std::string& text, const TableSettings& settings) {
  TempDir dir;
  const std::string name = (dir / "t.csv").string();
  write_file(name, text);
  Read read;
  try {
    DataFile file(name, settings);
    read.table = file.is_table();
    DataRecord r;
    while (file.next(r)) {
      read.records.push_back(r);
      if (r.fault == RecordFault::unreadable && read.error.empty()) {
        EXPECT_TRUE(r.skipped());
        read.error = std::to_string(r.line) + ": " + r.reason;
      }
    }
  } catch (const InputError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind(name + ":", 0), 0u) << what;
    read.error = what.substr(name.size() + 1);
  }
  return read;
}

inline Read read_text(const std::string& text, const std::string& columns = "") {
  return read_with(text, TableSettings{picks_of(columns), StrikeRule::right, GroupColumn::none});
}

}  // namespace kvx::plot::table_reading
