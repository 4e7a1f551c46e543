// korvandelix: apparent dips to true dip and strike, at the terminal.
// The program takes no arguments and reads no environment: every choice is
// made in its dialogue.
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <new>
#include <unistd.h>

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

}  // namespace

int main() {
  open_missing_standard_streams();
  std::set_terminate(on_terminate);
  // Ctrl-C, SIGTERM, SIGHUP and every other ending signal: files closed
  // whole, then the same signal; SIGPIPE and SIGXFSZ: write failures.
  kvx::install_interrupt_handler();
  try {
    kvx::run_korvandelix();
  } catch (const std::bad_alloc&) {
    kvx::fail_out_of_memory();  // files closed whole, three lines, status 255
  }
}
