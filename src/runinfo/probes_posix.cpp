// Platform answers every POSIX system gives the same way: local time, node
// name, login name, the monotonic clock and the processor time.
#include <cstdint>
#include <ctime>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "runinfo/probes.h"
#include "runinfo/probes_platform.h"

namespace kvx::platform {

std::optional<LocalTime> local_time() {
  // time gives -1 when the clock can't be read, and localtime_r gives null when the time can't be
  // broken down; both become "no answer".
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &parts) == nullptr) {
    return std::nullopt;
  }
  // tm counts years from 1900 and months from 0, so 125 and 0 become year 2025, month 1.
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::optional<std::string> node_name() {
  utsname names{};
  if (uname(&names) != 0) return std::nullopt;
  return std::string(names.nodename);
}

std::optional<std::string> login_name() {
  // The entry belongs to the C library and a later lookup may overwrite it, so the name is copied
  // out before returning.
  const passwd* entry = getpwuid(geteuid());
  if (entry == nullptr || entry->pw_name == nullptr) return std::nullopt;
  return std::string(entry->pw_name);
}

std::int64_t monotonic_microseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened to 64 bits before multiplying; 2 s and 345678 ns give 2000345.
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

double process_cpu_seconds() {
  timespec used{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0.0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

}  // namespace kvx::platform
