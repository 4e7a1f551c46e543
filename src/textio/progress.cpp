#include "textio/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>

#include "textio/units.h"

namespace kvx {

namespace detail {
bool progress_line_on_screen = false;
}

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstAfter = 1s;       // a run shorter than this shows nothing
constexpr auto kRedrawEvery = 250ms;  // a few times a second

std::size_t shown_extent = 0;  // characters of the line on the screen

// Columns of the terminal on standard output; 80 when it does not say.
int terminal_width() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void put(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the screen is gone: nothing left to show
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// 1234567 -> "1,234,567"
std::string grouped(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? 0 : n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace

std::string progress_text(std::int64_t records, int percent, std::int64_t per_second, int width) {
  std::string text = " " + grouped(records) + " records, ";
  if (percent >= 0) text += std::to_string(percent) + "% of the input file, ";
  text += grouped(per_second) + " records/s";
  const std::size_t room = width > 1 ? static_cast<std::size_t>(width - 1) : 0;
  if (text.size() > room) text.resize(room);
  return text;
}

void erase_progress_line() {
  if (!detail::progress_line_on_screen) return;
  detail::progress_line_on_screen = false;
  const std::size_t blanks =
      std::min(shown_extent, static_cast<std::size_t>(std::max(terminal_width() - 1, 0)));
  shown_extent = 0;
  std::string text = "\r";
  text.append(blanks, ' ');
  text += '\r';
  put(text);
}

RunProgress::RunProgress(int input_unit, bool wanted)
    : shown_at_all_(wanted && ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1),
      input_unit_(input_unit),
      start_(Clock::now()) {
  // Not at a terminal: the countdown runs out only after four billion records.
  if (!shown_at_all_) countdown_ = std::numeric_limits<std::uint32_t>::max();
}

RunProgress::~RunProgress() { erase_progress_line(); }

void RunProgress::check(std::int32_t done) {
  countdown_ = shown_at_all_ ? kCheckEvery : std::numeric_limits<std::uint32_t>::max();
  if (!shown_at_all_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kFirstAfter || now - last_drawn_ < kRedrawEvery) return;
  last_drawn_ = now;

  int percent = -1;
  if (!unit_read_percent(input_unit_, percent)) percent = -1;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const auto per_second = static_cast<std::int64_t>(static_cast<double>(done) / seconds);
  const std::string text = progress_text(done, percent, per_second, terminal_width());

  std::string line = "\r" + text;
  if (text.size() < shown_extent) line.append(shown_extent - text.size(), ' ');
  shown_extent = std::max(shown_extent, text.size());
  detail::progress_line_on_screen = true;
  put(line);
}

}  // namespace kvx
