/*
 * Turns the outcome of a statement into text: a number becomes one message, and a status with its
 * statement and unit becomes a three-line report whose middle line is that message. Both functions
 * split the numbers at 10000. They only build strings; writing them out is left to the caller.
 */
#include "textio/base/io_status.h"

#include <cstring>

namespace kvx {

std::string io_message(int number) {
  switch (number) {
    case ioerr::format_error:
      return "Error in format string";
    case ioerr::repeat_count:
      return "Illegal repeat count";
    case ioerr::missing_open_paren:
      return "Format string missing opening (";
    case ioerr::unmatched_parens:
      return "Format string has unmatched parens";
    case ioerr::unmatched_quotes:
      return "Format string has unmatched quotes";
    case ioerr::non_repeatable:
      return "Non-repeatable format descriptor";
    case ioerr::past_end_of_file:
      return "Attempt to read past end of file";
    case ioerr::bad_file_name:
      return "Bad file specification";
    case ioerr::group_overflow:
      return "Format group table overflow";
    case ioerr::illegal_numeric:
      return "Illegal character in numeric input";
    case ioerr::new_file_exists:
      return "Status 'NEW' specified for an existing file";
    case ioerr::record_too_long:
      return "Attempt to write a record longer than specified record length";
    case ioerr::line_too_long:
      return "Input line longer than 16 MiB";
    case ioerr::file_in_use:
      return "File already open on another unit";
    default:
      break;
  }
  // Catches numbers of the layer that have no text above, so that 10020 gives "Input/output error
  // 10020" and strerror sees only lower numbers.
  if (number >= 10000) return "Input/output error " + std::to_string(number);
  return std::strerror(number);
}

std::string unhandled_report(IoStatus status, Stmt stmt, int unit) {
  // An end-of-file status carries number 0, so without this swap it would be reported as a system
  // error.
  const int number = status.is_end() ? ioerr::past_end_of_file : status.number;
  std::string out = number >= 10000 ? "? Input/Output Run-Time Error:" : "? System Error:";
  out += "\n? ";
  out += io_message(number);
  out += "\n? ";
  switch (stmt) {
    case Stmt::read:
      out += "READ";
      break;
    case Stmt::write:
      out += "WRITE";
      break;
    case Stmt::open:
      out += "OPEN";
      break;
    case Stmt::close:
      out += "CLOSE";
      break;
  }
  // The parenthesis stays open on purpose of the format: a read at the end of unit 5 closes with
  // "READ(UNIT=5,...".
  out += "(UNIT=";
  out += unit == internal_unit ? std::string("INTERNAL") : std::to_string(unit);
  out += ",...";
  return out;
}

}  // namespace kvx
