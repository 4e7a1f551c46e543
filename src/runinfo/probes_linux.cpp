// Processor and system answers on Linux: the machine name and kernel release
// of uname, the processor table /proc/cpuinfo and the cpufreq files.
#if defined(__linux__)

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/utsname.h>

#include "runinfo/probes.h"
#include "runinfo/probes_platform.h"

namespace kvx::platform {
namespace {

// The whole text of a small system file; empty when it cannot be read.
std::string read_small_file(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProcessorAnswers processor() {
  ProcessorAnswers answers;
  utsname names{};
  if (uname(&names) == 0) answers.machine = names.machine;

  const std::string cpuinfo = read_small_file("/proc/cpuinfo");
  answers.model_name = cpuinfo_value(cpuinfo, "model name");
  answers.mhz = mhz_from_text(cpuinfo_value(cpuinfo, "cpu MHz"));
  for (const char* path : {"/sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                           "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq",
                           "/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq"}) {
    if (answers.mhz) break;
    answers.mhz = mhz_from_khz_text(read_small_file(path));
  }
  return answers;
}

std::string system_version_text() {
  utsname names{};
  if (uname(&names) != 0) return "Linux?";
  return system_text("Linux", names.release);
}

}  // namespace kvx::platform

#endif  // __linux__
