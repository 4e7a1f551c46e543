// The questions the probes put to the platform. Each platform answers them
// in its own file (probes_posix.cpp for what every POSIX system shares,
// probes_linux.cpp and probes_macos.cpp for processor and system, and
// probes_other.cpp elsewhere). An empty optional means "no answer".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runinfo/probes.h"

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
