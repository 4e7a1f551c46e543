#include "textio/terminal/interrupt.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/base/ending_signals.h"
#include "textio/terminal/terminal_modes.h"

namespace kvx {

namespace {

// An output file a second signal cuts back (fd -1: a free slot).
struct WatchedFile {
  std::atomic<int> fd{-1};
  std::atomic<off_t> whole{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<off_t>::is_always_lock_free,
              "read by a signal handler");
WatchedFile watched[kMaxWatchedFiles];

// The file an abnormal end removes: its path, valid while `removal_ready`
// is set (the ending signals held while either changes).
char removal_path[PATH_MAX];
volatile std::sig_atomic_t removal_ready = 0;

// Cuts a regular file back to the last line feed at or after `whole`, the
// length its unit knew to be whole lines (the unit may have written more
// since). Where the rest cannot be read (a file opened for writing only) it
// is cut back to `whole`. Async-signal-safe.
void cut_back(int fd, off_t whole) {
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_size <= whole) return;
  off_t keep = whole;
  char block[4096];
  for (off_t at = sb.st_size; at > whole && keep == whole;) {
    const off_t from = at - whole > off_t{sizeof block} ? at - off_t{sizeof block} : whole;
    const auto n = static_cast<std::size_t>(at - from);
    if (::pread(fd, block, n, from) != static_cast<ssize_t>(n)) break;
    for (std::size_t i = n; i > 0; --i) {
      if (block[i - 1] == '\n') {
        keep = from + static_cast<off_t>(i);
        break;
      }
    }
    at = from;
  }
  if (keep < sb.st_size) (void)::ftruncate(fd, keep);
}

// The last acts of every end by a signal: the file registered for removal
// removed, the output files cut back to their whole lines (none is left
// open at a safe point; a second signal or a fault finds them), the
// terminal put back. Only async-signal-safe calls.
void last_acts() {
  remove_file_registered_for_removal();
  for (WatchedFile& file : watched) {
    const int fd = file.fd.load(std::memory_order_relaxed);
    if (fd >= 0) cut_back(fd, file.whole.load(std::memory_order_relaxed));
  }
  put_terminal_back();
}

}  // namespace

void install_interrupt_handler() {
  note_terminal_modes();
  // For the whole run: the handlers stay until the process ends, past the
  // destructors that run at exit (which still write out the units).
  set_ending_signals_for_good(FirstSignal::is_noted);
  add_last_act(last_acts);
}

bool interrupt_requested() { return noted_signal() != 0; }

void end_by_signal() {
  const int sig = noted_signal();
  end_process_by(sig != 0 ? sig : SIGINT);
}

bool wait_for_input(int fd, PollCall poll) {
  sigset_t ending, before;
  sigemptyset(&ending);
  add_ending_signals(ending);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  while (noted_signal() == 0) {
    pollfd p{fd, POLLIN, 0};
    const int n =
        poll != nullptr ? poll(&p, 1, nullptr, &before) : ::ppoll(&p, 1, nullptr, &before);
    if (n >= 0 || errno != EINTR) break;  // an error: the read that follows reports it
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return noted_signal() == 0;
}

void watch_output_file(int fd) {
  for (WatchedFile& file : watched) {
    if (file.fd.load(std::memory_order_relaxed) >= 0) continue;
    file.whole.store(0, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    file.fd.store(fd, std::memory_order_relaxed);
    return;
  }
}

void note_whole_lines(int fd, off_t length) {
  for (WatchedFile& file : watched) {
    if (file.fd.load(std::memory_order_relaxed) == fd) {
      file.whole.store(length, std::memory_order_relaxed);
      return;
    }
  }
}

void unwatch_output_file(int fd) {
  for (WatchedFile& file : watched) {
    if (file.fd.load(std::memory_order_relaxed) == fd) file.fd.store(-1, std::memory_order_relaxed);
  }
}

bool remove_file_at_abnormal_end(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= sizeof removal_path) return false;
  const EndingSignalsHeld held;
  removal_ready = 0;
  std::memcpy(removal_path, path, length + 1);
  removal_ready = 1;
  return true;
}

void keep_file_at_abnormal_end() {
  const EndingSignalsHeld held;
  removal_ready = 0;
}

void remove_file_registered_for_removal() {
  if (removal_ready == 0) return;
  removal_ready = 0;
  ::unlink(removal_path);
}

}  // namespace kvx
