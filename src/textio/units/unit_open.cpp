// Opening a unit on a file: the status words, the refusal of a file another
// unit has open, and what replacing a file may remove.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/terminal/interrupt.h"
#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx {

using unit_detail::find_unit;
using unit_detail::table;
using unit_detail::Unit;

namespace {

// The open through the seam. An open that waits (a FIFO whose other end is
// not open yet) and is interrupted by a signal that ends the run ends it
// here, before a failed open could be reported.
int open_path(const std::string& path, int flags, mode_t mode) {
  const int fd = system_calls().open(path.c_str(), flags, mode);
  if (fd < 0 && errno == EINTR) end_if_interrupted();
  return fd;
}

bool is_folder(int fd) {
  struct stat sb {};
  return ::fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode);
}

// Opens an existing file for reading only, so that a FIFO, a pipe named
// /dev/fd/N or /dev/stdin ends at its end. A folder is refused.
IoStatus open_existing(const std::string& path, Unit& u) {
  const int fd = open_path(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return IoStatus::failed(errno);
  if (is_folder(fd)) {
    system_calls().close(fd);
    return IoStatus::failed(EISDIR);
  }
  u.fd = fd;
  u.writable = false;
  return IoStatus::success();
}

// True when path names a file that a connected unit has open (the same
// device and inode, by whatever name).
bool open_in_a_unit(const std::string& path) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return false;
  for (const auto& [number, u] : table().units) {
    struct stat held {};
    if (!u.owns_fd || u.fd < 0 || ::fstat(u.fd, &held) != 0) continue;
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) return true;
  }
  return false;
}

// Creates a new file (rights 664 less the umask); an existing one is 10032.
IoStatus create_new(const std::string& path, Unit& u) {
  const int fd = open_path(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
  if (fd < 0) {
    return IoStatus::failed(errno == EEXIST ? ioerr::new_file_exists : errno);
  }
  u.fd = fd;
  u.writable = true;
  return IoStatus::success();
}

// An existing file that the user agreed to replace. Only a regular file is
// removed and created anew; anything else (a device, a FIFO, a symbolic
// link) is opened for writing as it is, and a link's regular target is
// emptied.
IoStatus open_replaced(const std::string& path, Unit& u) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && !S_ISREG(link.st_mode)) {
    struct stat target {};
    const bool regular = ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    const int fd = open_path(path, O_WRONLY | O_CLOEXEC | (regular ? O_TRUNC : 0), 0);
    if (fd < 0) return IoStatus::failed(errno);
    u.fd = fd;
    u.writable = true;
    u.readable = false;
    return IoStatus::success();
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return IoStatus::failed(errno);
  return create_new(path, u);
}

}  // namespace

std::string full_path(std::string_view path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return {};
  return (here / fs::path(path)).lexically_normal().string();
}

bool is_status(std::string_view status, std::string_view word) {
  while (!status.empty() && status.back() == ' ') status.remove_suffix(1);
  if (status.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = status[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[i]) return false;
  }
  return true;
}

IoStatus open_unit(int unit, std::string_view name, std::string_view status) {
  if (Unit* old = find_unit(unit)) {
    unit_detail::disconnect(*old);
    unit_detail::erase_unit(unit);
  }
  const bool is_old = is_status(status, "old");
  const bool replace = is_status(status, "replace");
  const bool is_new = replace || is_status(status, "new");
  if (!is_old && !is_new) return IoStatus::failed(EINVAL);

  const std::string_view typed = trimmed(name);
  if (typed == " " || typed.empty()) return IoStatus::failed(ioerr::bad_file_name);
  const std::string path(typed);             // what is opened
  const std::string full = full_path(path);  // the unit's file name

  Unit u;
  u.owns_fd = true;
  u.readable = true;
  // A file to write never takes the place of a file that is open (the
  // input being read): it is refused before anything is removed.
  if (is_new && open_in_a_unit(path)) return IoStatus::failed(ioerr::file_in_use);
  const IoStatus st = is_old    ? open_existing(path, u)
                      : replace ? open_replaced(path, u)
                                : create_new(path, u);
  if (!st.ok()) return st;
  u.name = full.empty() ? path : full;
  u.out.reserve(file_buffer_size);
  if (u.writable) watch_output_file(u.fd);  // a second signal cuts it back to whole lines
  table().units[unit] = std::move(u);
  return IoStatus::success();
}

IoStatus unit_file_name(int unit, FixedText& field) {
  if (const Unit* u = find_unit(unit)) field.assign(u->name);
  return IoStatus::success();
}

}  // namespace kvx
