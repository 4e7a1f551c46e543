// Signals that end the run: it ends at the next safe point, its files whole
// and closed, the terminal in its normal mode, and then by the same signal.
//
// install_interrupt_handler sets a handler for SIGINT (Ctrl-C), SIGTERM,
// SIGHUP (the terminal was closed) and SIGQUIT (Ctrl-\) that only records the
// signal (it is installed without SA_RESTART, so a read that waits for the
// keyboard returns with EINTR). A signal that the program's parent left
// ignored (nohup, a background job) stays ignored. The unit layer above
// looks at the record at its safe points: after a whole line has been
// appended to a unit, and when a read of the keyboard was interrupted. There
// it closes every unit (files first, buffered lines written out) and calls
// end_by_signal, which puts back the terminal modes found at the start,
// restores the signal's default action and raises it, so a shell sees
// 128 + n (130 for Ctrl-C) and a loop of runs stops. No line is ever cut: an
// output file ends with the last line that was complete when the signal was
// seen.
//
// While the program waits for input (an InputWait is alive) it touches no
// unit, so there is no safe point to wait for: the handler itself writes out
// the files' whole lines (with the function given to
// install_interrupt_handler), puts the terminal back and ends by the signal.
// No signal is lost between the last look at the record and the wait.
//
// A second such signal while the first one waits for its safe point (an
// output that no longer drains) ends the process at once, terminal modes put
// back.
//
// SIGPIPE and SIGXFSZ are ignored: a screen whose reader has gone and a file
// beyond the file-size limit are write failures (EPIPE, EFBIG) like a full
// disk.
#pragma once

namespace kvx {

// Sets the handlers. Called once, at the start of the program, with the
// function that writes out the files' buffered lines from inside a signal
// handler (async-signal-safe: write() only, nothing freed).
void install_interrupt_handler(void (*write_out_files)());

// True once one of the signals above has arrived.
bool interrupt_requested();

// The signal that arrived (0 when none).
int interrupt_signal();

// Puts the terminal back and ends the process by the signal that arrived
// (SIGINT when none did). The caller has closed its files.
[[noreturn]] void end_by_signal();

// Marks a wait for input (a read of the keyboard, the line editor, a read of
// a file) during which no unit is touched.
class InputWait {
 public:
  InputWait();
  ~InputWait();
  InputWait(const InputWait&) = delete;
  InputWait& operator=(const InputWait&) = delete;
};

// Puts standard input's terminal back into the modes it had when
// install_interrupt_handler ran; nothing when it is not a terminal or the
// modes are unchanged. Async-signal-safe.
void restore_terminal_modes();

}  // namespace kvx
