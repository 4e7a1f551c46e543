// Writing a whole buffer to a file descriptor, and numbers with their digits
// grouped: the two small pieces every writer of the programs shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kvx {

// What write_fully did: every byte written (error 0), or the error number of
// the write that failed, with `done` the bytes written before it.
struct WriteResult {
  std::size_t done = 0;
  int error = 0;
  bool ok() const { return error == 0; }
};

// The write(2) to use; tests and the unit layer pass their own seam.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t n);

// Writes all of bytes to fd, retrying after EINTR and short writes. A write
// that returns 0 is a failure (EIO), so the loop always ends. Safe to call
// from a signal handler when `write` is.
WriteResult write_fully(int fd, std::string_view bytes, WriteCall write = nullptr);

// 1234567 -> "1,234,567"; -1234 -> "-1,234"; 0 -> "0".
std::string group_digits(std::int64_t n);

}  // namespace kvx
