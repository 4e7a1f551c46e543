/*
 * Draws and blanks the progress line in place and sums the waiting time that a run's rate leaves
 * out. Drawing and erasing keep two notes in step: the flag behind progress_line_shown, and the
 * one put_terminal_back reads when a signal ends the run. ProgressPause joins both halves,
 * blanking the line and releasing the echo at its start, then adding the elapsed time and holding
 * the echo again at its end.
 */
#include "textio/terminal/progress_line.h"

#include <atomic>
#include <initializer_list>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "textio/base/write_fully.h"
#include "textio/terminal/terminal_modes.h"

namespace kvx {

namespace detail {
bool progress_line_on_screen = false;
bool progress_clock_counting = false;
}  // namespace detail

namespace {

// The screen that is gone has nothing left to show: a failure is dropped.
void put(std::string_view text) { write_fully(STDOUT_FILENO, text); }

constexpr std::string_view kClearToEnd = "\x1b[K";

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

std::atomic<std::int64_t> paused_ns{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "added to by a signal handler");

}  // namespace

int terminal_width() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string progress_text(std::int64_t records, int percent, std::int64_t per_second, int width) {
  const std::string count = joined({" ", group_digits(records)});
  const std::string rate = group_digits(per_second);
  std::string forms[7];
  std::size_t n = 0;
  if (percent >= 0) {
    const std::string share = joined({std::to_string(percent), "%"});
    forms[n++] = joined({count, " records, ", share, " of the input file, ", rate, " records/s"});
    forms[n++] = joined({count, " records, ", share, ", ", rate, " records/s"});
    forms[n++] = joined({count, " records, ", share, ", ", rate, "/s"});
    forms[n++] = joined({count, " records, ", share});
  } else {
    forms[n++] = joined({count, " records, ", rate, " records/s"});
    forms[n++] = joined({count, " records, ", rate, "/s"});
  }
  forms[n++] = joined({count, " records"});
  forms[n++] = count;
  const std::size_t room = width > 1 ? static_cast<std::size_t>(width - 1) : 0;
  // The forms run from longest to shortest, so the first that fits wins: at width 30 there is room
  // for 29, which passes over the 36 characters ending in "2,612,345/s" and takes the 23 of "
  // 1,234,567 records, 45%".
  for (std::size_t i = 0; i < n; ++i) {
    if (forms[i].size() <= room) return forms[i];
  }
  return {};
}

void erase_progress_line() {
  // Without this test, output that never had a progress line would receive the control bytes.
  if (!detail::progress_line_on_screen) return;
  detail::progress_line_on_screen = false;
  note_progress_line(false);
  put(joined({"\r", kClearToEnd}));
}

void show_progress_line(std::string_view text) {
  detail::progress_line_on_screen = true;
  // Noted before the write, so a signal during the drawing still blanks the line.
  note_progress_line(true);
  put(joined({"\r", text, kClearToEnd}));
}

void start_progress_clock() {
  paused_ns.store(0);
  detail::progress_clock_counting = true;
}

void stop_progress_clock() { detail::progress_clock_counting = false; }

std::int64_t paused_nanoseconds() { return paused_ns.load(); }

void add_paused_nanoseconds(std::int64_t ns) {
  if (ns > 0) paused_ns.fetch_add(ns);
}

std::int64_t monotonic_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void ProgressPause::begin() {
  erase_progress_line();
  // Read before release_echo, which clears the state that end() needs.
  echo_was_held_ = echo_held();
  release_echo();
  since_ = monotonic_nanoseconds();
}

void ProgressPause::end() {
  add_paused_nanoseconds(monotonic_nanoseconds() - since_);
  if (echo_was_held_) hold_echo();
}

}  // namespace kvx
