/*
 * Sorts an output's name into one of three kinds, once, in the constructor: an open descriptor,
 * something written to directly, or a file or new name to be replaced. The tests run in that
 * order, and each match returns at once with the identity fields set, which same_as later compares
 * without asking the system again. now_leads_to and now_replaces do ask again, one from the name
 * and one from the held folder, so they see what moved meanwhile. fail takes its message from
 * errno, so errno is set by hand where no call has set it.
 */
#include "plot/output/output_target.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#include "textio/base/link_target.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// The descriptor a name stands for (-1: none): /dev/stdin, /dev/stdout,
// /dev/stderr, and /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N or
// /proc/PID/fd/N with this process's PID.
int descriptor_of(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view digits = path.substr(prefix.size());
    // Nine digits at most keep the number within an int: 999999999 fits, a tenth digit could
    // overflow it. "/dev/fd/12" gives 1, then 1 * 10 + 2 = 12.
    if (digits.empty() || digits.size() > 9) return -1;
    int fd = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

}  // namespace

FileId file_id(const struct stat& st) { return {st.st_dev, st.st_ino}; }

OutputTarget::OutputTarget(std::string name) : name_(std::move(name)) {
  std::string path = name_;
  // The links followed up to a name of a descriptor, where the system's
  // own link would lead to the file instead (or to "N (deleted)").
  if (path != "-" &&
      !follow_links(path, [](const std::string& p) { return descriptor_of(p) >= 0; })) {
    fail("cannot write");
  }
  descriptor_ = path == "-" ? STDOUT_FILENO : descriptor_of(path);
  if (descriptor_ >= 0) {
    kind_ = TargetKind::descriptor;
    const int flags = ::fcntl(descriptor_, F_GETFL);
    struct stat st {};
    // F_GETFL succeeds on a descriptor open for reading only and then leaves errno alone, so all
    // three failures are told as EBADF.
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(descriptor_, &st) != 0) {
      errno = EBADF;
      fail("cannot write");
    }
    has_id_ = true;
    id_ = file_id(st);
    regular_ = S_ISREG(st.st_mode);
    takes_many_ = S_ISCHR(st.st_mode);
    return;
  }
  // Two lookups: end is where the links followed above lead, through is where the system itself
  // takes the name. For a new name or a dangling link both fail, elsewhere is false, and the name
  // goes on to as_replaced.
  struct stat end {};
  const bool end_exists = ::stat(path.c_str(), &end) == 0;
  struct stat through {};
  const bool name_exists = ::stat(name_.c_str(), &through) == 0;
  if (end_exists && S_ISDIR(end.st_mode)) {
    errno = EISDIR;
    fail("cannot write");
  }
  // A name the system leads elsewhere than its links say (the /proc link of
  // a deleted file, of a pipe), or a device, FIFO or socket: written to.
  const bool elsewhere = name_exists && (!end_exists || file_id(end) != file_id(through));
  if (elsewhere || (end_exists && !S_ISREG(end.st_mode))) {
    kind_ = TargetKind::direct;
    const struct stat& st = elsewhere ? through : end;
    has_id_ = true;
    id_ = file_id(st);
    regular_ = S_ISREG(st.st_mode);
    takes_many_ = S_ISCHR(st.st_mode);
    return;
  }
  as_replaced(path);
}

void OutputTarget::as_replaced(const std::string& path) {
  kind_ = TargetKind::replaced;
  // "plots/out.svg" splits into "plots" and "out.svg", "/out.svg" into "/" and "out.svg", and
  // "out.svg" alone gets ".". "plots/" leaves an empty final name, which is refused as a folder.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  final_name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  if (final_name_.empty() || final_name_ == "." || final_name_ == "..") {
    errno = EISDIR;
    fail("cannot write");
  }
  // O_PATH needs no read permission on the folder. The descriptor goes on meaning this folder even
  // if the folder is renamed, so later lookups stay in the place checked here.
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat dir {};
  if (folder_ < 0 || ::fstat(folder_, &dir) != 0) fail("cannot create a temporary file beside it");
  folder_id_ = file_id(dir);
  if (::fstatat(folder_, final_name_.c_str(), &old_, AT_SYMLINK_NOFOLLOW) == 0) {
    exists_ = true;
    has_id_ = true;
    id_ = file_id(old_);
    regular_ = true;
    // Read-only by its mode, or not ours to write: refused, as cp refuses
    // it, rather than replaced behind the owner's back.
    if ((old_.st_mode & 0222) == 0 ||
        (::faccessat(folder_, final_name_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)) {
      // The mode test refuses a 0444 file even to root, for whom the access check would succeed.
      // AT_EACCESS asks with the effective user and group, which are what count when a file is
      // opened.
      throw std::runtime_error(shown_name(name_) +
                               ": is read-only; not replaced (make it writable, or remove it, "
                               "first)");
    }
  }
  // Making a name in a folder and renaming over one take write and search permission on the
  // folder, whatever the file's own mode.
  if (::faccessat(folder_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    fail("cannot create a temporary file beside it");
  }
}

OutputTarget::~OutputTarget() {
  // Only the folder was opened here; a descriptor target belongs to the process and stays open.
  if (folder_ >= 0) ::close(folder_);
}

bool OutputTarget::same_as(const OutputTarget& other) const {
  if (kind_ == TargetKind::descriptor && other.kind_ == TargetKind::descriptor &&
      descriptor_ == other.descriptor_) {
    return true;
  }
  // Neither name may exist yet, so there is no inode to compare: the same folder and the same
  // final name make them one file.
  if (kind_ == TargetKind::replaced && other.kind_ == TargetKind::replaced &&
      folder_id_ == other.folder_id_ && final_name_ == other.final_name_) {
    return true;
  }
  // Catches what the names don't show, such as two hard links, or standard output sent to a file
  // that another output replaces. Two character devices may share an identity, but the same
  // descriptor number twice has already matched above.
  return has_id_ && other.has_id_ && id_ == other.id_ && !(takes_many_ && other.takes_many_);
}

bool OutputTarget::now_leads_to(FileId& id) const {
  struct stat st {};
  if (::stat(name_.c_str(), &st) != 0) return false;
  id = file_id(st);
  return true;
}

bool OutputTarget::now_replaces(FileId& id) const {
  struct stat st {};
  if (folder_ < 0 || ::fstatat(folder_, final_name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  id = file_id(st);
  return true;
}

void OutputTarget::fail(std::string_view what) const {
  throw std::runtime_error(shown_name(name_) + ": " + std::string(what) + ": " +
                           std::strerror(errno));
}

}  // namespace kvx::plot
