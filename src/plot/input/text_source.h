// korvanplot's inputs read line by line, in blocks, in bounded memory: the
// one line reader of results files and tables.
//
// Lines follow the line rules of files: a line feed ends a line, a carriage
// return is dropped wherever it stands (so CRLF files read as LF ones), a
// last line without a line feed counts. A UTF-8 byte-order mark at the start
// of the file is passed over. A line longer than 1 MiB is refused: such a
// "line" belongs to some other kind of file, and reading on would only fill
// the memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvx::plot {

// An input that cannot be read: the message names the file and, for a fault
// in its text, the line ("NAME:LINE: what").
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextSource {
 public:
  // The longest line read, in bytes before its line feed.
  static constexpr std::size_t longest_line = std::size_t{1} << 20;

  // Opens the file for reading ("-" is standard input). Throws InputError.
  explicit TextSource(std::string name);
  // Reads the file already open on fd (which stays the caller's, open).
  TextSource(std::string name, int fd);
  TextSource(TextSource&& other) noexcept;
  TextSource& operator=(TextSource&&) = delete;
  ~TextSource();

  const std::string& name() const { return name_; }

  // The next line, valid until the next call; false at the end of the file.
  // Throws InputError (a read that failed, a line too long).
  bool read_line(std::string_view& line);
  // The line just read is read again by the next read_line.
  void put_back(std::string_view line);
  // The number of the line read last (1 for the first); 0 before any.
  std::int64_t line_number() const { return line_number_; }

  // Throws InputError "NAME:LINE: what", LINE the line read last.
  [[noreturn]] void fail(std::string_view what) const;
  [[noreturn]] void fail_at(std::int64_t line, std::string_view what) const;

 private:
  [[noreturn]] void too_long();

  std::string name_;
  int fd_ = -1;
  bool own_ = false;  // fd_ is closed at the end (not standard input)
  std::string buffer_;
  std::size_t begin_ = 0;  // start of the unread text in buffer_
  bool at_end_ = false;
  std::string line_;     // a line whose carriage returns were dropped
  std::string held_;     // a line put back
  bool repeat_ = false;  // held_ is read next
  std::int64_t line_number_ = 0;
};

}  // namespace kvx::plot
