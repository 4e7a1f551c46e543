/*
 * Turns the outcome of an input or output statement into either a return to the caller or the end
 * of the run. take_branch hands a status back when it is ok or the statement has a branch for it;
 * otherwise fail_unhandled closes the units, writes the report to standard error and exits with
 * 255. Running out of memory ends the same way, with a fixed text.
 */
#include "textio/io_status.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "textio/units.h"

namespace kvx {

std::string io_message(int number) {
  switch (number) {
    case ioerr::format_error: return "Error in format string";
    case ioerr::repeat_count: return "Illegal repeat count";
    case ioerr::missing_open_paren: return "Format string missing opening (";
    case ioerr::unmatched_parens: return "Format string has unmatched parens";
    case ioerr::unmatched_quotes: return "Format string has unmatched quotes";
    case ioerr::non_repeatable: return "Non-repeatable format descriptor";
    case ioerr::past_end_of_file: return "Attempt to read past end of file";
    case ioerr::bad_file_name: return "Bad file specification";
    case ioerr::group_overflow: return "Format group table overflow";
    case ioerr::illegal_numeric: return "Illegal character in numeric input";
    case ioerr::new_file_exists: return "Status 'NEW' specified for an existing file";
    case ioerr::record_too_long:
      return "Attempt to write a record longer than specified record length";
    case ioerr::line_too_long: return "Input line longer than 16 MiB";
    case ioerr::file_in_use: return "File already open on another unit";
    default: break;
  }
  // Numbers below 10000 without a case above are taken as errno values, so strerror words them.
  if (number >= 10000) return "Input/output error " + std::to_string(number);
  return std::strerror(number);
}

IoStatus take_branch(IoStatus status, unsigned branches, Stmt stmt, int unit) {
  switch (status.kind) {
    case IoKind::ok:
      return status;
    case IoKind::end_of_file:
      if (branches & end_branch) return status;
      // Without an end branch, end of file becomes an ordinary error, which an error branch can
      // still take.
      status = IoStatus::failed(ioerr::past_end_of_file);
      [[fallthrough]];
    case IoKind::error:
      if (branches & err_branch) return status;
      break;
  }
  fail_unhandled(status, stmt, unit);
}

// ENOENT from an OPEN of unit 7 gives "? System Error:", "? No such file or directory" and "?
// OPEN(UNIT=7,..." on three lines, with no final line feed.
std::string unhandled_report(IoStatus status, Stmt stmt, int unit) {
  const int number = status.is_end() ? ioerr::past_end_of_file : status.number;
  std::string out = number >= 10000 ? "? Input/Output Run-Time Error:" : "? System Error:";
  out += "\n? ";
  out += io_message(number);
  out += "\n? ";
  switch (stmt) {
    case Stmt::read: out += "READ"; break;
    case Stmt::write: out += "WRITE"; break;
    case Stmt::open: out += "OPEN"; break;
    case Stmt::close: out += "CLOSE"; break;
  }
  out += "(UNIT=";
  out += unit == internal_unit ? std::string("INTERNAL") : std::to_string(unit);
  out += ",...";
  return out;
}

namespace {

// Standard error is written directly: it is never buffered.
void write_report(std::string_view report) {
  std::size_t done = 0;
  // A write may take only part: after 40 of 70 bytes the next pass sends the other 30.
  while (done < report.size()) {
    const ssize_t n = ::write(2, report.data() + done, report.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void fail_unhandled(IoStatus status, Stmt stmt, int unit) {
  // Must come before _Exit, which runs no destructors or atexit handlers.
  close_all_units();
  write_report(unhandled_report(status, stmt, unit) + "\n");
  std::_Exit(255);
}

void fail_out_of_memory() {
  close_all_units();
  // A constant array, so the report itself needs no allocation.
  static constexpr char report[] = "? System Error:\n? Cannot allocate memory\n? ALLOCATE\n";
  write_report(std::string_view(report, sizeof report - 1));
  std::_Exit(255);
}

}  // namespace kvx
