// The outcome of one input/output statement, and what happens to it.
//
// A statement ends ok, failed with an error number, or at the end of the file.
// Numbers from 10000 up belong to the text record layer (fixed messages
// below); lower numbers are the operating system's error numbers, whose
// messages are the system's own texts.
//
// Every statement declares, where it is written, which outcomes it handles
// itself (an error branch, an end-of-file branch, both or none). The end of
// the file without an end-of-file branch counts as error 10013. An outcome
// that finds no branch ends the program: all units are closed (buffered output
// written), three lines go to standard error and the exit status is 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvx {

enum class IoKind : std::uint8_t { ok, error, end_of_file };

struct IoStatus {
  IoKind kind = IoKind::ok;
  int number = 0;  // the error number when kind is error

  static constexpr IoStatus success() { return {}; }
  static constexpr IoStatus failed(int n) { return {IoKind::error, n}; }
  static constexpr IoStatus end_of_file() { return {IoKind::end_of_file, 0}; }

  constexpr bool ok() const { return kind == IoKind::ok; }
  constexpr bool is_error() const { return kind == IoKind::error; }
  constexpr bool is_end() const { return kind == IoKind::end_of_file; }
  friend constexpr bool operator==(const IoStatus&, const IoStatus&) = default;
};

// Error numbers of the text record layer.
// The longest line a line read delivers (read_line, a quoted text over several lines), counted
// after tab expansion: 16 MiB. It bounds the memory of a run whatever the input (/dev/zero, a
// sparse file, a file of tabs).
inline constexpr std::size_t max_line_length = std::size_t{16} << 20;

namespace ioerr {
inline constexpr int format_error = 10006;        // Error in format string
inline constexpr int repeat_count = 10007;        // Illegal repeat count
inline constexpr int missing_open_paren = 10009;  // Format string missing opening (
inline constexpr int unmatched_parens = 10010;    // Format string has unmatched parens
inline constexpr int unmatched_quotes = 10011;    // Format string has unmatched quotes
inline constexpr int non_repeatable = 10012;      // Non-repeatable format descriptor
inline constexpr int past_end_of_file = 10013;    // Attempt to read past end of file
inline constexpr int bad_file_name = 10014;       // blank file name, or the chooser cancelled
inline constexpr int group_overflow = 10015;      // Format group table overflow
inline constexpr int illegal_numeric = 10016;     // Illegal character in numeric input
inline constexpr int new_file_exists = 10032;     // Status 'NEW' specified for an existing file
inline constexpr int record_too_long = 10060;     // Attempt to write a record longer than ...
inline constexpr int line_too_long = 10061;       // an input line beyond max_line_length
inline constexpr int file_in_use = 10062;         // "new" on a file another unit has open
}  // namespace ioerr

// The message text of an error number: the layer's fixed text from 10000 up,
// the operating system's text (strerror) below.
std::string io_message(int number);

// Which outcomes a statement handles itself.
enum Branch : unsigned {
  no_branch = 0,
  err_branch = 1,
  end_branch = 2,
};

// The statement word shown in the report of an unhandled outcome.
enum class Stmt { read, write, open, close };

// Stands for the unit number of a statement on a text field ("INTERNAL").
inline constexpr int internal_unit = -1;

// The three report lines (without line feeds), for the tests.
std::string unhandled_report(IoStatus status, Stmt stmt, int unit);

}  // namespace kvx
