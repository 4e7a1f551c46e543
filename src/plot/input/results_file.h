// Reading the results files that korvandelix writes, one record at a time.
//
// A results file is two header lines, then one tab-separated line per record:
//
//   'Quarry north wall'<tab>input file = korvan_in.txt   korvandelix_5.1 ...
//   'dipa1'<tab>'dipdir1'<tab>'dipa2'<tab>'dipdir2'<tab>'strike'<tab>'dip'<tab>'comment'
//     16.0<tab>'E'<tab>  50.0<tab>'N'<tab> 283.5<tab>  50.8<tab>
//     20.0<tab>'X'<tab>  30.0<tab>'N'<tab>      <tab>      <tab>error: ...
//
// The first four columns are the record as measured, in the input notation of
// its data format; the fifth and sixth the strike (dip to its right) and the
// dip, both blank on a rejected record. Each column is read as the program's
// own free-form reader reads it, as korvandelix reads its files (the fixed
// columns korvandelix writes by a fast reader that gives the same values:
// result_line.h). Lines follow the line rules of text_source.h; blank lines
// between records are passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plot/input/result_line.h"
#include "plot/input/text_source.h"
#include "truedip/solver.h"

namespace kvx::plot {

// A file that is not a results file, or that cannot be read: the message
// names the file and, for a fault in its text, the line.
using ResultsError = InputError;

// True when the line is the first header line of a results file: the quoted
// title, a tab and "input file = ".
bool is_results_title_line(std::string_view line);

// The readings of a record as the solver takes them, in double: compass
// letters as azimuths (N 0, E 90, S 180, W 270). False when the values are
// unreadable or not a record the solver takes (a bad letter).
bool measured_observation(const MeasuredValues& m, truedip::Observation<double>& o);

struct ResultRecord {
  std::int64_t number = 0;  // 1 for the first record line of the file
  std::int64_t line = 0;    // its line number in the file
  bool converted = false;   // false: rejected, blank strike and dip
  float strike = 0.0f;      // degrees, the dip to its right
  float dip = 0.0f;         // degrees, 0 to 90
  MeasuredValues measured;
  // The comment column without surrounding blanks, for a rejected record
  // only (its error); empty otherwise.
  std::string comment;
};

class ResultsFile {
 public:
  // Opens the file ("-" is standard input) and reads its two header lines.
  // Throws ResultsError.
  explicit ResultsFile(std::string name);
  // Reads the two header lines from the source, at its start.
  explicit ResultsFile(TextSource source);
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // The name as given, and the title of the first header line (the text
  // between its quotes).
  const std::string& name() const { return source_.name(); }
  const std::string& title() const { return title_; }

  // The next record; false at the end of the file. Throws ResultsError.
  bool next(ResultRecord& record);

 private:
  bool read_line(std::string_view& line) { return source_.read_line(line); }
  [[noreturn]] void fail(std::string_view what) const { source_.fail(what); }

  TextSource source_;
  ResultLine columns_;  // of the line read last
  std::string title_;
  std::int64_t records_ = 0;
};

}  // namespace kvx::plot
