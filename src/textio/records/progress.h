// A progress line for long file runs at a terminal.
//
// While records are read from a file and both standard output and standard
// error are terminals, a run that has lasted about a second shows one line
// on the terminal, redrawn a few times a second at the window's current
// width (textio/terminal/progress_line.h):
//    1,234,567 records, 45% of the input file, 2,612,345 records/s
// The line is never ended: it is blanked out (the cursor back at its start)
// before the next line is written to the screen or standard error and at
// every end of the program, so the screen afterwards reads exactly as
// without it. A run whose output or error is not a terminal shows nothing,
// changes nothing of the terminal and writes the same bytes as without a
// progress line.
//
// The records per second count the time the run ran: waits at the keyboard
// (a frame of a bad record) and time stopped (Ctrl-Z, or a stop from
// elsewhere) are left out. While the run shows its progress the terminal does
// not echo typed keys, so a command typed ahead for the shell does not land
// in the line; the echo is back at every wait for the keyboard, while the
// program is stopped by Ctrl-Z, and at every end of the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <signal.h>

namespace kvx {

class RunProgress {
 public:
  // Measures from now; the records come from input_unit. Shows nothing
  // unless `wanted` and standard output and standard error are terminals.
  RunProgress(int input_unit, bool wanted);
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // Called once per record with the number of records done so far. Only a
  // countdown on the way: the clock is looked at every kCheckEvery records.
  void record_done(std::int32_t done) {
    if (--countdown_ == 0) check(done);
  }

  static constexpr std::uint32_t kCheckEvery = 1024;

 private:
  using Clock = std::chrono::steady_clock;
  void check(std::int32_t done);

  std::uint32_t countdown_ = kCheckEvery;
  bool shown_at_all_ = false;  // standard output and standard error are terminals
  int input_unit_;
  Clock::time_point start_;
  Clock::time_point last_drawn_{};
  Clock::time_point last_checked_{};
  struct sigaction saved_stop_ {};
  struct sigaction saved_continue_ {};
};

}  // namespace kvx
