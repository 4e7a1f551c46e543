// The questions the probes put to the platform. Each platform answers them
// in its own file (probes_posix.cpp for what every POSIX system shares,
// probes_linux.cpp and probes_macos.cpp for processor and system, and
// probes_other.cpp elsewhere). An empty optional means "no answer".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kvx {

// The local date and time as the platform gives it.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// What the platform tells about its processor.
struct ProcessorAnswers {
  std::string machine;              // machine name of the system identification
  std::string model_name;           // the processor's model name, may be empty
  std::optional<std::int32_t> mhz;  // reported frequency in whole MHz
};

}  // namespace kvx

namespace kvx::platform {

std::optional<LocalTime> local_time();
std::optional<std::string> node_name();
std::optional<std::string> login_name();
ProcessorAnswers processor();
// The finished system text, e.g. Linux6.1.0 (see system_text).
std::string system_version_text();
// A monotonic clock in microseconds from an arbitrary origin.
std::int64_t monotonic_microseconds();
// Processor time used by the process, in seconds.
double process_cpu_seconds();

}  // namespace kvx::platform
