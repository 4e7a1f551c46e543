/*
 * Follows symbolic links one hop at a time, rewriting the caller's path in place, so after a
 * failure it holds the last path reached.
 */
#include "textio/base/link_target.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

bool follow_links(std::string& path, bool (*stop)(const std::string& path)) {
  for (int hops = 0; hops < 40; ++hops) {
    if (stop != nullptr && stop(path)) return true;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts without notice, so a result that fills the buffer may be incomplete and is
    // refused; only a negative result has set errno itself.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
      if (n >= 0) errno = ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (target.front() == '/' || slash == std::string::npos) {
      path = target;
    } else {
      path = path.substr(0, slash + 1) + target;
    }
  }
  errno = ELOOP;
  return false;
}

}  // namespace kvx
