// What the program changes on its terminal, and how every end of the run
// puts it back, from a signal handler too (everything here that a handler
// calls is async-signal-safe: tcgetattr, tcsetattr, sigaction, write).
//
// - The modes of standard input's terminal found at the start: the line
//   editor changes them while it edits; they are put back at every end.
// - The echo of typed keys on standard output's terminal, switched off while
//   a file run draws its progress line: keys typed ahead (a command for the
//   shell) would otherwise be echoed into the line and stay on the screen.
//   They wait unechoed in the terminal's input for whoever reads next.
// - The progress line itself, blanked out when the run ends by a signal.
#pragma once

namespace kvx {

// Notes the modes of standard input's terminal (nothing when it is not a
// terminal). Called once, at the start.
void note_terminal_modes();

// Puts standard input's terminal back into the noted modes; nothing when it
// is not a terminal or the modes are unchanged. Async-signal-safe.
void restore_terminal_modes();

// Switches the echo of typed keys off on standard output's terminal, when it
// is a terminal, the program is in its foreground (a background job changes
// no modes) and it echoes now. Async-signal-safe.
void hold_echo();

// Switches the echo back on where hold_echo switched it off; nothing else of
// the modes is touched. Async-signal-safe, also in the background.
void release_echo();

// True while hold_echo's change stands.
bool echo_held();

// The progress line's draw and erase tell whether a line stands at the
// cursor that an end by a signal blanks out.
void note_progress_line(bool on_screen);

// Every end of the run by a signal: the progress line blanked out, the echo
// back on, standard input's terminal in its noted modes. Async-signal-safe.
void put_terminal_back();

// Stops the process as Ctrl-Z does when nothing handles it, and returns once
// it is continued (at once in a process group without job control, where a
// stop is dropped); the handler of SIGTSTP in place stays. Called by the
// handlers of Ctrl-Z once they have put the terminal back. Async-signal-safe.
void stop_as_by_default();

}  // namespace kvx
