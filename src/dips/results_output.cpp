#include "dips/results_output.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/base/ending_signals.h"
#include "textio/base/io_status.h"
#include "textio/base/link_target.h"
#include "textio/format/shown_name.h"
#include "textio/terminal/interrupt.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

FileId id_of(const struct stat& st) { return {st.st_dev, st.st_ino}; }

bool same_as_fd(const struct stat& st, int fd) {
  struct stat held {};
  return ::fstat(fd, &held) == 0 && id_of(held) == id_of(st);
}

// A fresh temporary name in the folder of target: ".kvx-" and six letters
// or digits, short whatever the length of target's own name.
std::string temporary_name(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t slash = target.rfind('/');
  std::string name = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  name += ".kvx-";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int k = 0; k < 6; ++k) name += kLetters[pick(random)];
  return name;
}

}  // namespace

bool file_id(const std::string& name, FileId& id) {
  struct stat st {};
  const int found = name == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(name.c_str(), &st);
  if (found != 0) return false;
  id = id_of(st);
  return true;
}

ResultsOutput::ResultsOutput(int unit, std::string name, bool force,
                             const std::vector<FileId>& inputs)
    : unit_(unit), name_(std::move(name)) {
  open(force, inputs);
}

void ResultsOutput::open(bool force, const std::vector<FileId>& inputs) {
  if (name_ == "-") {
    unit_ = screen_unit;
    open_ = true;
    return;
  }
  struct stat st {};
  if (::stat(name_.c_str(), &st) == 0) {
    for (const FileId& input : inputs) {
      if (input == id_of(st)) return refuse("is an input of this run; not written");
    }
    if (S_ISDIR(st.st_mode)) return refuse("is a folder");
    // A name of the program's standard output is that output, never
    // replaced by a file.
    if (same_as_fd(st, STDOUT_FILENO)) {
      unit_ = screen_unit;
      open_ = true;
      return;
    }
    // Standard error carries the run's reports: never the results too, and
    // never emptied or replaced.
    if (same_as_fd(st, STDERR_FILENO)) return refuse("is standard error; not written");
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO: written to as it is.
      const IoStatus opened = open_unit(unit_, name_, "replace");
      if (!opened.ok()) return refuse("cannot open: " + io_message(opened.number));
      open_ = true;
      return;
    }
    if (!force) return refuse("exists; --force replaces it");
  }
  std::string target = name_;
  if (!follow_links(target)) return refuse(std::string("cannot write: ") + std::strerror(errno));
  struct stat old {};
  replacing_ = ::stat(target.c_str(), &old) == 0;
  open_temporary(target);
}

ResultsOutput::~ResultsOutput() {
  if (open_ && unit_ != screen_unit) close_unit(unit_);
  remove_temporary();
}

bool ResultsOutput::to_standard_output() const { return unit_ == screen_unit; }

void ResultsOutput::refuse(const std::string& what) {
  // Appended piece by piece: GCC 12 warns falsely of "'" + std::string.
  if (name_ == "-") {
    error_ = "standard output ";
  } else {
    error_.assign(1, '\'');
    error_ += shown_name(name_);
    error_ += "' ";
  }
  error_ += what;
}

void ResultsOutput::open_temporary(const std::string& target) {
  target_ = target;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = temporary_name(target);
    const EndingSignalsHeld held;
    const IoStatus opened = open_unit(unit_, name, "new");
    if (opened.ok()) {
      if (!remove_file_at_abnormal_end(name.c_str())) {
        close_unit(unit_);
        ::unlink(name.c_str());
        return refuse(std::string("cannot write: ") + std::strerror(ENAMETOOLONG));
      }
      temporary_ = name;
      open_ = true;
      return;
    }
    if (opened.number != ioerr::new_file_exists) {
      return refuse("cannot create a temporary file beside it: " + io_message(opened.number));
    }
  }
  refuse("cannot create a temporary file beside it: " + io_message(EEXIST));
}

void ResultsOutput::remove_temporary() {
  if (temporary_.empty()) return;
  const EndingSignalsHeld held;
  ::unlink(temporary_.c_str());
  keep_file_at_abnormal_end();
  temporary_.clear();
}

void ResultsOutput::fail_write(int number) {
  // Standard output too: what it still holds is dropped with it, so that
  // no later line (on standard error, which writes it out first) tries it
  // again.
  if (open_) close_unit(unit_);
  open_ = false;
  remove_temporary();
  refuse("cannot write: " + io_message(number));
}

bool ResultsOutput::commit() {
  if (!open_) return false;
  open_ = false;
  const IoStatus closed = close_unit(unit_);
  if (!closed.ok()) {
    remove_temporary();
    refuse("cannot write: " + io_message(closed.number));
    return false;
  }
  if (temporary_.empty()) return true;
  // Replacing a file, the results are on the disk before they take its
  // name, so that a crash leaves the old file or the whole new one, never
  // an empty one. A new name risks nothing that was there: no wait for the
  // disk (it doubled the wall time of a run of 1,000,000 records).
  if (replacing_) {
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
      const int error = errno;
      if (fd >= 0) ::close(fd);
      remove_temporary();
      refuse(std::string("cannot write: ") + std::strerror(error));
      return false;
    }
    ::close(fd);
  }
  const EndingSignalsHeld held;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    remove_temporary();
    refuse(std::string("cannot rename the temporary file to it: ") + std::strerror(error));
    return false;
  }
  keep_file_at_abnormal_end();
  temporary_.clear();
  return true;
}

}  // namespace kvx
