// Processor and system answers on macOS: the machine name of uname and the
// sysctl values of the processor's brand name, its frequency and the product
// version of the system.
#if defined(__APPLE__)

#include <cstdint>
#include <optional>
#include <string>
#include <sys/sysctl.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <vector>

#include "runinfo/probes.h"
#include "runinfo/probes_platform.h"

namespace kvx::platform {
namespace {

std::string sysctl_text(const char* name) {
  std::size_t size = 0;
  if (sysctlbyname(name, nullptr, &size, nullptr, 0) != 0 || size == 0) return {};
  std::vector<char> value(size + 1, '\0');
  if (sysctlbyname(name, value.data(), &size, nullptr, 0) != 0) return {};
  return std::string(value.data());
}

std::optional<std::int32_t> sysctl_mhz(const char* name) {
  std::uint64_t hz = 0;
  std::size_t size = sizeof hz;
  if (sysctlbyname(name, &hz, &size, nullptr, 0) != 0) return std::nullopt;
  const std::uint64_t mhz = (hz + 500000) / 1000000;
  if (mhz == 0 || mhz > 2147483647u) return std::nullopt;
  return static_cast<std::int32_t>(mhz);
}

}  // namespace

ProcessorAnswers processor() {
  ProcessorAnswers answers;
  utsname names{};
  if (uname(&names) == 0) answers.machine = names.machine;
  answers.model_name = sysctl_text("machdep.cpu.brand_string");
  answers.mhz = sysctl_mhz("hw.cpufrequency");
  return answers;
}

std::string system_version_text() {
  return system_text("MacOS", sysctl_text("kern.osproductversion"));
}

}  // namespace kvx::platform

#endif  // __APPLE__
