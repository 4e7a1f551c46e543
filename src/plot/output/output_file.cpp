#include "plot/output/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/base/ending_signals.h"
#include "textio/base/link_target.h"
#include "textio/base/write_fully.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// The temporary file's name, for the signal handler: written before the
// file is made, and marked ready only once it exists (the ending signals
// blocked meanwhile). One temporary file at a time.
char temp_name[PATH_MAX];
volatile std::sig_atomic_t temp_ready = 0;

// Removes the temporary file and ends the process by the signal. Only
// async-signal-safe calls.
extern "C" void remove_temporary_and_end(int sig) {
  if (temp_ready != 0) ::unlink(temp_name);
  temp_ready = 0;
  if (sig == SIGQUIT) {
    // The run was stopped: a core file would hold nothing of use.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered, by the default action, when the handler returns
}

bool same_file(const struct stat& a, int fd) {
  struct stat b {};
  return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
  signals_.set(SIGPIPE, SIG_IGN);
  signals_.set(SIGXFSZ, SIG_IGN);
  if (name_ == "-") {
    open_direct(STDOUT_FILENO);
    return;
  }
  // A name that cannot be looked at is taken as a new file: making the
  // temporary file beside it tells why it cannot be written.
  struct stat st {};
  if (::stat(name_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      fail("cannot write");
    }
    struct stat link {};
    const bool named_by_link = ::lstat(name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      if (named_by_link && same_file(st, fd)) {
        open_direct(fd);
        return;
      }
    }
    if (!S_ISREG(st.st_mode)) {
      open_direct(-1);
      return;
    }
  }
  std::string target = name_;
  if (!follow_links(target)) fail("cannot write");
  create_temporary(target);
}

void OutputFile::open_direct(int standard_fd) {
  if (standard_fd >= 0) {
    fd_ = standard_fd;
    return;
  }
  fd_ = ::open(name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) fail("cannot open");
  own_fd_ = true;
}

void OutputFile::create_temporary(const std::string& target) {
  if (temp_ready != 0) throw std::logic_error("a second temporary output file");
  const std::size_t slash = target.rfind('/');
  const std::string pattern =
      (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".kvp-XXXXXX";
  if (pattern.size() >= sizeof temp_name) {
    errno = ENAMETOOLONG;
    fail("cannot create a temporary file beside it");
  }
  target_ = target;
  {
    const EndingSignalsHeld held;
    for (const int sig : kEndingSignals) signals_.set(sig, remove_temporary_and_end);
    std::memcpy(temp_name, pattern.c_str(), pattern.size() + 1);
    fd_ = ::mkstemp(temp_name);
    if (fd_ >= 0) {
      temp_ready = 1;
      temporary_ = true;
      own_fd_ = true;
    }
  }
  if (fd_ < 0) fail("cannot create a temporary file beside it");
  // The rights a new file gets: 666 less the file-creation mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, static_cast<mode_t>(0666 & ~mask));
}

void OutputFile::SignalActions::set(int sig, void (*handler)(int)) {
  if (count_ == static_cast<int>(std::size(saved_))) throw std::logic_error("too many signals");
  Saved& saved = saved_[count_];
  if (::sigaction(sig, nullptr, &saved.action) != 0) return;
  if (saved.action.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int ending : kEndingSignals) sigaddset(&action.sa_mask, ending);
  if (::sigaction(sig, &action, nullptr) != 0) return;
  saved.signal = sig;
  ++count_;
}

OutputFile::SignalActions::~SignalActions() {
  while (count_ > 0) {
    const Saved& saved = saved_[--count_];
    ::sigaction(saved.signal, &saved.action, nullptr);
  }
}

void OutputFile::remove_temporary() {
  if (!temporary_) return;
  const EndingSignalsHeld held;
  ::unlink(temp_name);
  temp_ready = 0;
  temporary_ = false;
}

OutputFile::~OutputFile() {
  if (own_fd_ && fd_ >= 0) ::close(fd_);
  remove_temporary();
}

void OutputFile::write(std::string_view bytes) {
  const WriteResult w = write_fully(fd_, bytes);
  if (!w.ok()) {
    errno = w.error;
    fail("cannot write");
  }
}

void OutputFile::commit() {
  if (!own_fd_) return;
  if (temporary_ && ::fsync(fd_) != 0 && errno != EINVAL) fail("cannot write");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write");
  if (!temporary_) return;
  const EndingSignalsHeld held;
  if (::rename(temp_name, target_.c_str()) != 0) fail("cannot rename the temporary file to it");
  temp_ready = 0;
  temporary_ = false;
}

void OutputFile::fail(std::string_view what) const {
  throw std::runtime_error(shown_name(name_) + ": " + std::string(what) + ": " +
                           std::strerror(errno));
}

}  // namespace kvx::plot
