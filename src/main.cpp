// korvandelix: apparent dips to true dip and strike, at the terminal.
// With no arguments every choice is made in its dialogue; with arguments
// (see `korvandelix --help`) files are converted without one. The program
// reads no environment.
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/command_line.h"
#include "dips/batch.h"
#include "dips/command_line.h"
#include "dips/driver.h"
#include "textio/base/io_status.h"
#include "textio/terminal/interrupt.h"
#include "textio/units/units.h"

namespace {

// Standard input, output and error that the program was started without are
// opened on /dev/null, so that no data file opened later takes their number
// (a message meant for standard error would go into it).
void open_missing_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) std::_Exit(255);  // nothing can be reported anywhere
  }
}

// Memory that runs out where no exception may leave (a destructor, a
// noexcept function) ends the run as it does elsewhere; any other escape
// aborts, as it always does.
void on_terminate() {
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      kvx::fail_out_of_memory();
    } catch (...) {
    }
  }
  std::abort();
}

void say(int unit, const std::string& text) {
  kvx::take_branch(kvx::write_line(unit, text), kvx::no_branch, kvx::Stmt::write, unit);
}

// Ends a run of the command line with status: what standard output holds
// written out (a failure is said, and status 1 when all else went well).
[[noreturn]] void end_with(int status) {
  const kvx::IoStatus closed = kvx::close_unit(kvx::screen_unit);
  if (!closed.ok()) {
    say(kvx::stderr_unit,
        "korvandelix: standard output cannot write: " + kvx::io_message(closed.number));
    if (status == 0) status = 1;
  }
  kvx::close_all_units();
  std::exit(status);
}

// The program run by its command line: the help, the version or a batch
// run; a wrong command line is status 2.
[[noreturn]] void run_command_line(const std::vector<std::string>& args) {
  kvx::ShellCommand command;
  try {
    command = kvx::read_command_line(args);
  } catch (const kvx::cli::UsageError& e) {
    say(kvx::stderr_unit, "korvandelix: " + e.message);
    say(kvx::stderr_unit, "Try 'korvandelix --help' for more information.");
    end_with(2);
  }
  switch (command.action) {
    case kvx::ShellAction::help: {
      std::string text = kvx::korvandelix_help();
      text.pop_back();  // the last line feed: write_line adds it
      say(kvx::screen_unit, text);
      end_with(0);
    }
    case kvx::ShellAction::version: {
      std::string text = kvx::korvandelix_version();
      text.pop_back();
      say(kvx::screen_unit, text);
      end_with(0);
    }
    case kvx::ShellAction::convert:
      break;
  }
  end_with(kvx::run_batch(command.run));
}

}  // namespace

int main(int argc, char** argv) {
  open_missing_standard_streams();
  std::set_terminate(on_terminate);
  // Ctrl-C, SIGTERM, SIGHUP and every other ending signal: files closed
  // whole, then the same signal; SIGPIPE and SIGXFSZ: write failures.
  kvx::install_interrupt_handler();
  try {
    if (argc > 1) run_command_line(std::vector<std::string>(argv + 1, argv + argc));
    kvx::run_korvandelix();
  } catch (const std::bad_alloc&) {
    kvx::fail_out_of_memory();  // files closed whole, three lines, status 255
  }
}
