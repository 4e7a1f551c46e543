// Reading the results files that korvandelix writes, one record at a time.
//
// A results file is two header lines, then one tab-separated line per record:
//
//   'Quarry north wall'<tab>input file = korvan_in.txt   korvandelix_5.1 ...
//   'dipa1'<tab>'dipdir1'<tab>'dipa2'<tab>'dipdir2'<tab>'strike'<tab>'dip'<tab>'comment'
//     16.0<tab>'E'<tab>  50.0<tab>'N'<tab> 283.5<tab>  50.8<tab>
//     20.0<tab>'X'<tab>  30.0<tab>'N'<tab>      <tab>      <tab>error: ...
//
// The fifth and sixth columns are the strike (dip to its right) and the dip;
// both blank on a rejected record. Each column is read with the program's own
// free-form reader, as korvandelix reads its files. Lines follow the line
// rules of files: a carriage return is dropped, a last line without a line
// feed counts; blank lines between records are passed over.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvx::stereonet {

// A file that is not a results file, or that cannot be read: the message
// names the file and, for a fault in its text, the line.
class ResultsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ResultRecord {
  std::int64_t number = 0;  // 1 for the first record line of the file
  std::int64_t line = 0;    // its line number in the file
  bool converted = false;   // false: rejected, blank strike and dip
  float strike = 0.0f;      // degrees, the dip to its right
  float dip = 0.0f;         // degrees, 0 to 90
};

class ResultsFile {
 public:
  // Opens the file ("-" is standard input) and reads its two header lines.
  // Throws ResultsError.
  explicit ResultsFile(std::string name);
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // The name as given, and the title of the first header line (the text
  // between its quotes).
  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }

  // The next record; false at the end of the file. Throws ResultsError.
  bool next(ResultRecord& record);

 private:
  bool read_line(std::string_view& line);
  [[noreturn]] void too_long();
  [[noreturn]] void fail(std::string_view what) const;

  std::string name_;
  std::string title_;
  struct Descriptor {
    int fd = -1;
    bool own = false;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
  };
  Descriptor input_;
  std::string buffer_;
  std::size_t begin_ = 0;  // start of the unread text in buffer_
  bool at_end_ = false;
  std::string line_;  // a line that ran over the end of a block
  std::int64_t line_number_ = 0;
  std::int64_t records_ = 0;
};

}  // namespace kvx::stereonet
