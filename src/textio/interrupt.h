// Ctrl-C: the run ends at the next safe point, its files whole and closed.
//
// install_interrupt_handler sets a SIGINT handler that only records the
// interrupt (it is installed without SA_RESTART, so a read that waits for the
// keyboard returns with EINTR). The unit layer looks at the record at its safe
// points: after a whole line has been appended to a unit, and when a read of
// the keyboard was interrupted. There end_on_interrupt closes every unit
// (buffered lines written out, files closed) and ends the process with exit
// status 130. No line is ever cut: an output file ends with the last line
// that was complete when the interrupt was seen.
#pragma once

namespace kvx {

inline constexpr int interrupt_exit_status = 130;

// Sets the SIGINT handler. Called once, at the start of the program.
void install_interrupt_handler();

// True once a SIGINT has arrived.
bool interrupt_requested();

// Closes all units and exits with status 130.
[[noreturn]] void end_on_interrupt();

// A safe point: ends the run when a SIGINT has arrived, else returns.
inline void end_if_interrupted() {
  if (interrupt_requested()) end_on_interrupt();
}

}  // namespace kvx
