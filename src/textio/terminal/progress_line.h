// The progress line at the terminal: one line, never ended, redrawn in
// place, blanked out before anything else is written to the screen or
// standard error. The unit layer erases it before every screen line and
// pauses it while the program waits for the keyboard; a progress display
// above the units (textio/records/progress.h) draws it.
//
// The line is drawn as a carriage return, the text and a clear to the end of
// the line, and erased as a carriage return and that clear: what it blanks
// out does not depend on the width it was drawn at, so a window narrowed
// since leaves nothing behind. The text is never longer than the width less
// one, so the cursor never reaches the last column and the line never wraps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// The text of the progress line: the longest of these forms that fits in
// width - 1 characters, each made of whole words. percent < 0 leaves the
// share out (an input of unknown size).
//   " 1,234,567 records, 45% of the input file, 2,612,345 records/s"
//   " 1,234,567 records, 45%, 2,612,345 records/s"
//   " 1,234,567 records, 45%, 2,612,345/s"
//   " 1,234,567 records, 45%"
//   " 1,234,567 records"
//   " 1,234,567"
//   ""
std::string progress_text(std::int64_t records, int percent, std::int64_t per_second, int width);

// Columns of the terminal on standard output, asked anew at each call; 80
// when it does not say.
int terminal_width();

// Draws text as the progress line on standard output, over the one shown
// before (the cursor stays at its end).
void show_progress_line(std::string_view text);

namespace detail {
extern bool progress_line_on_screen;
}

// True while a progress line stands on the terminal.
inline bool progress_line_shown() { return detail::progress_line_on_screen; }

// Blanks the progress line out, the cursor back at its start; nothing when
// none is shown.
void erase_progress_line();

// The time a run's records per second leave out: the waits for the keyboard
// (a frame, a question) and the time the program stood stopped (Ctrl-Z).
// Counted only between start_progress_clock and stop_progress_clock.
void start_progress_clock();
void stop_progress_clock();
// Nanoseconds left out since start_progress_clock.
std::int64_t paused_nanoseconds();
// Leaves out more time. Async-signal-safe (a stop is measured in its handler).
void add_paused_nanoseconds(std::int64_t ns);
// The monotonic clock (that of std::chrono::steady_clock) in nanoseconds.
// Async-signal-safe.
std::int64_t monotonic_nanoseconds();

namespace detail {
extern bool progress_clock_counting;
}

// A wait for the keyboard while a run shows its progress: while alive, the
// line is blanked out, typed keys are echoed again and the time is left out
// of the records per second. Nothing when no run counts its progress, or
// when `waits` is false (a read of a file: the check is inline, as every
// record's read passes here).
class ProgressPause {
 public:
  explicit ProgressPause(bool waits) : counting_(waits && detail::progress_clock_counting) {
    if (counting_) begin();
  }
  ~ProgressPause() {
    if (counting_) end();
  }
  ProgressPause(const ProgressPause&) = delete;
  ProgressPause& operator=(const ProgressPause&) = delete;

 private:
  void begin();
  void end();

  bool counting_ = false;
  bool echo_was_held_ = false;
  std::int64_t since_ = 0;
};

}  // namespace kvx
