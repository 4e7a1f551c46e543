#include "textio/interrupt.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace kvx {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t waiting_for_input = 0;

bool have_terminal_modes = false;
bool screen_is_terminal = false;
void (*write_out_files_at_signal)() = nullptr;  // the keyboard and the screen are a terminal
termios terminal_modes{};

// Puts the default action of sig back and raises it; the process ends there.
[[noreturn]] void die_by(int sig) {
  if (sig == SIGQUIT) {
    // The run ended in order: a core file would hold nothing of use.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // not reached
}

// Records the signal; a second one, or one that comes while the program
// waits for input, ends the process at once. Only async-signal-safe calls
// (the files' buffers are written with write(); nothing is freed).
// A wait at the terminal ends the line being typed first, so that what the
// shell writes next starts on a line of its own.
void note_signal(int sig) {
  const bool waiting = pending_signal == 0 && waiting_for_input != 0;
  if (waiting) {
    pending_signal = sig;
    if (write_out_files_at_signal != nullptr) write_out_files_at_signal();
  }
  if (pending_signal != 0) {
    restore_terminal_modes();
    if (waiting && screen_is_terminal) (void)::write(STDOUT_FILENO, "\n", 1);
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // delivered when this handler returns
    return;
  }
  pending_signal = sig;
}

}  // namespace

void restore_terminal_modes() {
  if (!have_terminal_modes) return;
  termios now{};
  if (::tcgetattr(STDIN_FILENO, &now) != 0) return;  // the terminal is gone
  if (std::memcmp(&now, &terminal_modes, sizeof now) == 0) return;
  // A process in the background that sets the modes would be stopped.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &previous);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal_modes);
  ::sigaction(SIGTTOU, &previous, nullptr);
}

void install_interrupt_handler(void (*write_out_files)()) {
  write_out_files_at_signal = write_out_files;
  if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &terminal_modes) == 0) {
    have_terminal_modes = true;
    screen_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  }
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  for (const int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  for (const int sig : kEndingSignals) {
    struct sigaction found {};
    if (::sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

bool interrupt_requested() { return pending_signal != 0; }

InputWait::InputWait() { waiting_for_input = 1; }
InputWait::~InputWait() { waiting_for_input = 0; }

int interrupt_signal() { return pending_signal; }

void end_by_signal() {
  const int sig = pending_signal != 0 ? static_cast<int>(pending_signal) : SIGINT;
  restore_terminal_modes();
  die_by(sig);
}

}  // namespace kvx
