#include "textio/base/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

// The asynchronous ending signals but the real-time ones (added by range).
constexpr int kAsynchronous[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGALRM, SIGUSR1,
    SIGUSR2,   SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The faults: the program's own, never put off to a safe point.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

bool is_fault(int sig) {
  for (const int fault : kFaults) {
    if (fault == sig) return true;
  }
  return false;
}

template <class Each>
void for_each_ending_signal(Each each) {
  for (const int sig : kAsynchronous) each(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
  for (const int sig : kFaults) each(sig);
}

volatile std::sig_atomic_t first_mode_noted = 0;
volatile std::sig_atomic_t pending = 0;

// The temporary files: a folder's descriptor (-1: a free slot) and a name.
// A slot is filled and emptied with the asynchronous ending signals blocked;
// a fault that comes meanwhile may see a name half written, which unlinkat
// then does not find.
constexpr int kSlots = 32;
constexpr std::size_t kNameSize = 32;
struct Slot {
  std::atomic<int> dir_fd{-1};
  char name[kNameSize] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");
Slot slots[kSlots];

constexpr int kLastActs = 4;
std::atomic<LastAct> last_acts[kLastActs];
static_assert(std::atomic<LastAct>::is_always_lock_free, "read by a signal handler");

void remove_temporaries() {
  for (Slot& slot : slots) {
    const int dir = slot.dir_fd.load(std::memory_order_relaxed);
    if (dir >= 0) ::unlinkat(dir, slot.name, 0);
  }
}

// Puts the default action of sig back and raises it; the process ends there.
[[noreturn]] void die_by(int sig) {
  if (sig == SIGQUIT) {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  // A signal whose default action is to be ignored cannot come here; should
  // the raise not end the process, the status still tells the signal.
  ::_exit(128 + sig);
}

extern "C" void on_ending_signal(int sig) {
  if (first_mode_noted != 0 && pending == 0 && !is_fault(sig)) {
    pending = sig;
    return;
  }
  end_process_by(pending != 0 && !is_fault(sig) ? static_cast<int>(pending) : sig);
}

// A stack of its own for the handler, so that a stack overflow (SIGSEGV)
// still removes the temporary files.
alignas(16) char handler_stack[1 << 16];

}  // namespace

namespace {

// The actions found when the handler was set, put back when it goes.
struct Saved {
  struct Entry {
    int signal = 0;
    struct sigaction action {};
  };
  Entry entries[96];
  int count = 0;
  bool stack_set = false;
  stack_t old_stack{};
  struct sigaction pipe_action {};
  struct sigaction size_action {};
};
Saved saved;

void set_handler(FirstSignal first) {
  first_mode_noted = first == FirstSignal::is_noted ? 1 : 0;
  pending = 0;
  stack_t stack{};
  if (::sigaltstack(nullptr, &saved.old_stack) == 0 && (saved.old_stack.ss_flags & SS_DISABLE)) {
    stack.ss_sp = handler_stack;
    stack.ss_size = sizeof handler_stack;
    saved.stack_set = ::sigaltstack(&stack, nullptr) == 0;
  }
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  add_ending_signals(action.sa_mask);
  for_each_ending_signal([&](int sig) {
    struct sigaction found {};
    if (::sigaction(sig, nullptr, &found) != 0) return;
    if ((found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL) return;
    if (saved.count == static_cast<int>(std::size(saved.entries))) return;
    // No SA_RESTART: a blocked write returns EINTR, so a noted signal is
    // seen at the next safe point.
    action.sa_flags = is_fault(sig) && saved.stack_set ? SA_ONSTACK : 0;
    if (::sigaction(sig, &action, nullptr) != 0) return;
    saved.entries[saved.count++] = {sig, found};
  });
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &saved.pipe_action);
  ::sigaction(SIGXFSZ, &ignore, &saved.size_action);
}

}  // namespace

EndingSignals::EndingSignals(FirstSignal first) { set_handler(first); }

EndingSignals::~EndingSignals() {
  ::sigaction(SIGPIPE, &saved.pipe_action, nullptr);
  ::sigaction(SIGXFSZ, &saved.size_action, nullptr);
  while (saved.count > 0) {
    const Saved::Entry& entry = saved.entries[--saved.count];
    ::sigaction(entry.signal, &entry.action, nullptr);
  }
  if (saved.stack_set) ::sigaltstack(&saved.old_stack, nullptr);
  saved.stack_set = false;
  first_mode_noted = 0;
  pending = 0;
}

void set_ending_signals_for_good(FirstSignal first) { set_handler(first); }

int noted_signal() { return pending; }

void end_process_by(int sig) {
  remove_temporaries();
  for (const std::atomic<LastAct>& act : last_acts) {
    if (const LastAct f = act.load(std::memory_order_relaxed)) f();
  }
  die_by(sig);
}

void add_ending_signals(sigset_t& set) {
  for (const int sig : kAsynchronous) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  add_ending_signals(set);
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void add_last_act(LastAct act) {
  for (std::atomic<LastAct>& slot : last_acts) {
    LastAct none = nullptr;
    if (slot.load() == act || slot.compare_exchange_strong(none, act)) return;
  }
}

void remove_last_act(LastAct act) {
  for (std::atomic<LastAct>& slot : last_acts) {
    LastAct found = act;
    slot.compare_exchange_strong(found, nullptr);
  }
}

// ---- TemporaryFile

namespace {

// Six letters and digits, from the system's random numbers (the clock and
// the process number where those cannot be had).
void fill_random(char* out) {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    const auto seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u +
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&counter));
    for (std::size_t k = 0; k < sizeof bytes; ++k)
      bytes[k] = static_cast<unsigned char>(seed >> (4 * k));
  }
  for (std::size_t k = 0; k < sizeof bytes; ++k) out[k] = kAlphabet[bytes[k] % 62];
}

}  // namespace

bool TemporaryFile::create(int dir_fd, const char* prefix) {
  if (exists()) remove();
  const std::size_t length = std::strlen(prefix);
  if (length > 16 || std::strchr(prefix, '/') != nullptr) {
    errno = EINVAL;
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    EndingSignalsHeld blocked;
    int slot = -1;
    for (int k = 0; k < kSlots && slot < 0; ++k) {
      if (slots[k].dir_fd.load(std::memory_order_relaxed) < 0) slot = k;
    }
    if (slot < 0) {
      errno = EMFILE;
      return false;
    }
    Slot& s = slots[slot];
    std::memcpy(s.name, prefix, length);
    fill_random(s.name + length);
    s.name[length + 6] = '\0';
    // The name is in the slot before the file exists: a signal that comes
    // once it exists finds it.
    s.dir_fd.store(dir_fd, std::memory_order_relaxed);
    const int fd =
        ::openat(dir_fd, s.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      slot_ = slot;
      fd_ = fd;
      return true;
    }
    const int error = errno;
    s.dir_fd.store(-1, std::memory_order_relaxed);
    errno = error;
    if (error != EEXIST) return false;
  }
  return false;
}

const char* TemporaryFile::name() const { return exists() ? slots[slot_].name : ""; }

bool TemporaryFile::close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 || errno == EINTR;
}

bool TemporaryFile::rename_to(const char* to) {
  if (!exists()) {
    errno = ENOENT;
    return false;
  }
  EndingSignalsHeld blocked;
  Slot& s = slots[slot_];
  const int dir = s.dir_fd.load(std::memory_order_relaxed);
  if (::renameat(dir, s.name, dir, to) != 0) return false;
  s.dir_fd.store(-1, std::memory_order_relaxed);
  slot_ = -1;
  return true;
}

void TemporaryFile::remove() {
  close();
  if (!exists()) return;
  const int error = errno;
  EndingSignalsHeld blocked;
  Slot& s = slots[slot_];
  ::unlinkat(s.dir_fd.load(std::memory_order_relaxed), s.name, 0);
  s.dir_fd.store(-1, std::memory_order_relaxed);
  slot_ = -1;
  errno = error;
}

TemporaryFile::~TemporaryFile() { remove(); }

}  // namespace kvx
