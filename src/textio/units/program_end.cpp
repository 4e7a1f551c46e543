// The branches of a statement's outcome, and every end of the program: the
// normal end, an outcome no branch handles, memory that ran out, a signal.
#include <cstdlib>
#include <string_view>

#include "textio/base/write_fully.h"
#include "textio/terminal/interrupt.h"
#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

// Standard error is written directly: it is never buffered.
void write_report(std::string_view report) { write_fully(2, report); }

}  // namespace

IoStatus take_branch(IoStatus status, unsigned branches, Stmt stmt, int unit) {
  switch (status.kind) {
    case IoKind::ok:
      return status;
    case IoKind::end_of_file:
      if (branches & end_branch) return status;
      status = IoStatus::failed(ioerr::past_end_of_file);
      [[fallthrough]];
    case IoKind::error:
      if (branches & err_branch) return status;
      break;
  }
  fail_unhandled(status, stmt, unit);
}

void fail_unhandled(IoStatus status, Stmt stmt, int unit) {
  close_all_units();
  remove_file_registered_for_removal();
  write_report(unhandled_report(status, stmt, unit) + "\n");
  std::_Exit(255);
}

void fail_out_of_memory() {
  close_all_units();
  remove_file_registered_for_removal();
  static constexpr char report[] = "? System Error:\n? Cannot allocate memory\n? ALLOCATE\n";
  write_report(std::string_view(report, sizeof report - 1));
  std::_Exit(255);
}

void end_on_interrupt() {
  close_all_units();
  end_by_signal();
}

void end_program() {
  unit_detail::flush_streams();  // a failure here is still reported
  close_all_units();
  std::exit(0);
}

}  // namespace kvx
