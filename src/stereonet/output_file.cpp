/*
 * Writes bytes to one descriptor, standard output or a temporary file that commit renames into
 * place. A non-empty temp_ marks a file still pending: commit clears it, and the destructor closes
 * and unlinks what is left. Errors go through fail, which reads errno, so nothing may disturb
 * errno before it.
 */
#include "stereonet/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/write_fully.h"

namespace kvx::stereonet {

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
  if (name_ == "-") {
    fd_ = STDOUT_FILENO;
    return;
  }
  std::string pattern = name_ + ".tmp-XXXXXX";
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) fail("cannot create a temporary file beside it");
  temp_ = pattern;
  // The rights a new file gets: 666 less the file-creation mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, static_cast<mode_t>(0666 & ~mask));
}

OutputFile::~OutputFile() {
  if (!temp_.empty()) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void OutputFile::write(std::string_view bytes) {
  const WriteResult w = write_fully(fd_, bytes);
  if (!w.ok()) {
    errno = w.error;
    fail("cannot write");
  }
}

void OutputFile::commit() {
  if (temp_.empty()) return;
  if (::fsync(fd_) != 0 && errno != EINVAL) fail("cannot write");
  if (::close(fd_) != 0) {
    // The descriptor is not closed again by number; temp_ stays set, so the destructor still
    // unlinks the file.
    fd_ = -1;
    fail("cannot write");
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), name_.c_str()) != 0) {
    // unlink may overwrite the errno that fail reports.
    const int error = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    errno = error;
    fail("cannot rename the temporary file to it");
  }
  temp_.clear();
}

void OutputFile::fail(std::string_view what) const {
  throw std::runtime_error(name_ + ": " + std::string(what) + ": " + std::strerror(errno));
}

}  // namespace kvx::stereonet
