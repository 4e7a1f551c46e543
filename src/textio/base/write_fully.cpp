/*
 * Holds a loop that moves through a buffer by as much as each write took, and a digit grouper that
 * builds its text backwards.
 */
#include "textio/base/write_fully.h"

#include <cerrno>
#include <unistd.h>

namespace kvx {

WriteResult write_fully(int fd, std::string_view bytes, WriteCall write) {
  WriteResult result;
  while (result.done < bytes.size()) {
    const std::size_t left = bytes.size() - result.done;
    const ssize_t n = write != nullptr ? write(fd, bytes.data() + result.done, left)
                                       : ::write(fd, bytes.data() + result.done, left);
    if (n < 0) {
      // The interrupted call wrote nothing, so done stays and the same bytes are offered again.
      if (errno == EINTR) continue;
      result.error = errno;
      return result;
    }
    if (n == 0) {
      result.error = EIO;
      return result;
    }
    result.done += static_cast<std::size_t>(n);
  }
  return result;
}

std::string group_digits(std::int64_t n) {
  // Digits of the magnitude, taken without negating (INT64_MIN has none).
  std::string digits;
  std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  int count = 0;
  do {
    // The comma goes in just before the 4th, 7th and so on digit from the right, so none can lead:
    // 1234 grows as "432,1".
    if (count > 0 && count % 3 == 0) digits += ',';
    digits += static_cast<char>('0' + m % 10);
    m /= 10;
    ++count;
  } while (m != 0);
  if (n < 0) digits += '-';
  return std::string(digits.rbegin(), digits.rend());
}

}  // namespace kvx
