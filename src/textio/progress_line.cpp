#include "textio/progress_line.h"

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

#include "textio/write_fully.h"

namespace kvx {

namespace detail {
bool progress_line_on_screen = false;
}

namespace {

std::size_t shown_extent = 0;  // characters of the line on the screen

// The screen that is gone has nothing left to show: a failure is dropped.
void put(std::string_view text) { write_fully(STDOUT_FILENO, text); }

}  // namespace

int terminal_width() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string progress_text(std::int64_t records, int percent, std::int64_t per_second, int width) {
  // Appended piece by piece: GCC 12 at -O3 reports a false overlap in
  // "text" + std::string.
  std::string text(1, ' ');
  text += group_digits(records);
  text += " records, ";
  if (percent >= 0) {
    text += std::to_string(percent);
    text += "% of the input file, ";
  }
  text += group_digits(per_second);
  text += " records/s";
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

void show_progress_line(std::string_view text) {
  std::string line(1, '\r');
  line += text;
  if (text.size() < shown_extent) line.append(shown_extent - text.size(), ' ');
  shown_extent = std::max(shown_extent, text.size());
  detail::progress_line_on_screen = true;
  put(line);
}

}  // namespace kvx
