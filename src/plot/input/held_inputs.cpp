/*
 * Opens all the inputs up front and holds their descriptors, in the order of the names, until the
 * object is destroyed; "-" stands for standard input, which is not closed.
 */
#include "plot/input/held_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// Descriptors beside the inputs: the outputs, their folders, the spool files.
constexpr rlim_t kOtherFiles = 64;

// Raises the soft limit no further than the hard one: 2000 inputs want 2064, but get 1024 if that
// is the hard limit. Failure is ignored here, as open reports its own.
void allow_open_files(std::size_t inputs) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = static_cast<rlim_t>(inputs) + kOtherFiles;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

HeldInputs::HeldInputs(const std::vector<std::string>& names) : names_(names) {
  allow_open_files(names.size());
  fds_.reserve(names.size());
  for (const std::string& name : names) {
    const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      // Saved first, because closing the others may change errno.
      const int error = errno;
      // The destructor does not run when a constructor throws.
      close_all();  // those opened so far
      throw InputError(shown_name(name) + ": " + std::strerror(error));
    }
    fds_.push_back(fd);
  }
}

HeldInputs::~HeldInputs() { close_all(); }

void HeldInputs::close_all() {
  for (const int fd : fds_) {
    if (fd != STDIN_FILENO) ::close(fd);
  }
  fds_.clear();
}

}  // namespace kvx::plot
