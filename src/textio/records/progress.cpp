#include "textio/records/progress.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <limits>
#include <unistd.h>

#include "textio/terminal/progress_line.h"
#include "textio/terminal/terminal_modes.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstAfter = 1s;      // a run shorter than this shows nothing
constexpr auto kRedrawEvery = 250ms;  // a few times a second

volatile std::sig_atomic_t in_own_stop = 0;        // between Ctrl-Z and the continue
volatile std::sig_atomic_t stopped_elsewhere = 0;  // continued after a stop not seen

// Ctrl-Z: the terminal put back (the line blanked out, the echo on), the
// stop itself, and on the continue the echo held again; the time stopped is
// left out of the records per second. Async-signal-safe.
void stop_with_the_terminal_back(int) {
  const int saved_errno = errno;
  in_own_stop = 1;
  const std::int64_t stopped_at = monotonic_nanoseconds();
  const bool echo_was_held = echo_held();
  put_terminal_back();
  stop_as_by_default();
  if (echo_was_held) hold_echo();
  add_paused_nanoseconds(monotonic_nanoseconds() - stopped_at);
  in_own_stop = 0;
  errno = saved_errno;
}

// A continue after a stop the program did not see coming (SIGSTOP): the
// next check leaves out the time since the one before.
void note_continue(int) {
  if (in_own_stop == 0) stopped_elsewhere = 1;
}

}  // namespace

RunProgress::RunProgress(int input_unit, bool wanted)
    : shown_at_all_(wanted && ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1),
      input_unit_(input_unit),
      start_(Clock::now()),
      last_checked_(start_) {
  // Not at a terminal: the countdown runs out only after four billion records.
  if (!shown_at_all_) {
    countdown_ = std::numeric_limits<std::uint32_t>::max();
    return;
  }
  start_progress_clock();
  hold_echo();
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = note_continue;
  ::sigaction(SIGCONT, &action, &saved_continue_);
  action.sa_handler = stop_with_the_terminal_back;
  ::sigaction(SIGTSTP, &action, &saved_stop_);
  // A stop that was ignored when the program started (no job control) stays
  // ignored.
  if (saved_stop_.sa_handler == SIG_IGN) ::sigaction(SIGTSTP, &saved_stop_, nullptr);
}

RunProgress::~RunProgress() {
  erase_progress_line();
  if (!shown_at_all_) return;
  ::sigaction(SIGTSTP, &saved_stop_, nullptr);
  ::sigaction(SIGCONT, &saved_continue_, nullptr);
  release_echo();
  stop_progress_clock();
  stopped_elsewhere = 0;
}

void RunProgress::check(std::int32_t done) {
  countdown_ = shown_at_all_ ? kCheckEvery : std::numeric_limits<std::uint32_t>::max();
  if (!shown_at_all_) return;
  const Clock::time_point now = Clock::now();
  if (stopped_elsewhere != 0) {
    stopped_elsewhere = 0;
    add_paused_nanoseconds(std::chrono::nanoseconds(now - last_checked_).count());
    hold_echo();
  }
  last_checked_ = now;
  const auto ran = now - start_ - std::chrono::nanoseconds(paused_nanoseconds());
  if (ran < kFirstAfter || now - last_drawn_ < kRedrawEvery) return;
  last_drawn_ = now;

  int percent = -1;
  if (!unit_read_percent(input_unit_, percent)) percent = -1;
  const double seconds = std::chrono::duration<double>(ran).count();
  const auto per_second = static_cast<std::int64_t>(static_cast<double>(done) / seconds);
  show_progress_line(progress_text(done, percent, per_second, terminal_width()));
}

}  // namespace kvx
