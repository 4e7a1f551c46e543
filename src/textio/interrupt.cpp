#include "textio/interrupt.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "textio/units.h"

namespace kvx {

namespace {

volatile std::sig_atomic_t interrupted = 0;

// The whole handler: async-signal-safe by doing nothing else.
void note_interrupt(int) { interrupted = 1; }

}  // namespace

void install_interrupt_handler() {
  struct sigaction action {};
  action.sa_handler = note_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  sigaction(SIGINT, &action, nullptr);
}

bool interrupt_requested() { return interrupted != 0; }

void end_on_interrupt() {
  close_all_units();
  std::exit(interrupt_exit_status);
}

}  // namespace kvx
