#include "textio/progress_line.h"

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kvx {

namespace detail {
bool progress_line_on_screen = false;
}

namespace {

std::size_t shown_extent = 0;  // characters of the line on the screen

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

int terminal_width() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string progress_text(std::int64_t records, int percent, std::int64_t per_second, int width) {
  // Appended piece by piece: GCC 12 at -O3 reports a false overlap in
  // "text" + std::string.
  std::string text(1, ' ');
  text += grouped(records);
  text += " records, ";
  if (percent >= 0) {
    text += std::to_string(percent);
    text += "% of the input file, ";
  }
  text += grouped(per_second);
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
