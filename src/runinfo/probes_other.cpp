// Processor and system answers on a POSIX system that is neither Linux nor
// macOS: the machine name, system name and release of uname, no model name
// and no frequency.
#if !defined(__linux__) && !defined(__APPLE__)

#include <string>
#include <sys/utsname.h>

#include "runinfo/probes.h"
#include "runinfo/probes_platform.h"

namespace kvx::platform {

ProcessorAnswers processor() {
  ProcessorAnswers answers;
  utsname names{};
  if (uname(&names) == 0) answers.machine = names.machine;
  return answers;
}

std::string system_version_text() {
  utsname names{};
  if (uname(&names) != 0) return "?";
  return system_text(names.sysname, names.release);
}

}  // namespace kvx::platform

#endif
