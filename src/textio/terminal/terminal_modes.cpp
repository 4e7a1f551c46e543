#include "textio/terminal/terminal_modes.h"

#include <csignal>
#include <cstring>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace kvx {

namespace {

bool have_terminal_modes = false;
termios terminal_modes{};  // of standard input, at the start

volatile std::sig_atomic_t echo_off_by_us = 0;
volatile std::sig_atomic_t progress_line_on_screen = 0;

// tcsetattr that also works from the background: there a change of the
// modes would stop the process (SIGTTOU), so that signal is ignored for the
// call.
void set_modes(int fd, const termios& modes) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &previous);
  ::tcsetattr(fd, TCSANOW, &modes);
  ::sigaction(SIGTTOU, &previous, nullptr);
}

}  // namespace

void note_terminal_modes() {
  have_terminal_modes = ::tcgetattr(STDIN_FILENO, &terminal_modes) == 0;
}

void restore_terminal_modes() {
  if (!have_terminal_modes) return;
  termios now{};
  if (::tcgetattr(STDIN_FILENO, &now) != 0) return;  // the terminal is gone
  if (std::memcmp(&now, &terminal_modes, sizeof now) == 0) return;
  set_modes(STDIN_FILENO, terminal_modes);
}

void hold_echo() {
  // Whoever switched the echo off before (the user, or this after a stop
  // whose shell kept the modes) leaves nothing to do.
  termios now{};
  if (::tcgetattr(STDOUT_FILENO, &now) != 0 || (now.c_lflag & ECHO) == 0) return;
  if (::tcgetpgrp(STDOUT_FILENO) != ::getpgrp()) return;
  now.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  echo_off_by_us = 1;  // before the change: a signal now puts it back
  if (::tcsetattr(STDOUT_FILENO, TCSANOW, &now) != 0) echo_off_by_us = 0;
}

void release_echo() {
  if (echo_off_by_us == 0) return;
  echo_off_by_us = 0;
  termios now{};
  if (::tcgetattr(STDOUT_FILENO, &now) != 0 || (now.c_lflag & ECHO) != 0) return;
  now.c_lflag |= ECHO;
  set_modes(STDOUT_FILENO, now);
}

bool echo_held() { return echo_off_by_us != 0; }

void note_progress_line(bool on_screen) { progress_line_on_screen = on_screen ? 1 : 0; }

void put_terminal_back() {
  if (progress_line_on_screen != 0) {
    progress_line_on_screen = 0;
    static constexpr char blank[] = "\r\x1b[K";
    (void)::write(STDOUT_FILENO, blank, sizeof blank - 1);
  }
  release_echo();
  restore_terminal_modes();
}

void stop_as_by_default() {
  struct sigaction ours {};
  ::sigaction(SIGTSTP, nullptr, &ours);
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace kvx
