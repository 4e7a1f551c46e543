// Signals that end the run: it ends at the next safe point, its files whole
// and closed, the terminal put back, and then by the same signal.
//
// install_interrupt_handler sets the one ending-signal handler both programs
// share (textio/base/ending_signals.h) on every signal whose default action
// ends the process, in the mode that only notes the first asynchronous one
// (SIGINT from Ctrl-C, SIGTERM, SIGHUP when the terminal is closed, SIGQUIT
// from Ctrl-\, SIGALRM, SIGUSR1, SIGXCPU, ...). A signal that the program's
// parent left ignored (nohup, a background job) stays ignored. The unit
// layer above looks at the note at its safe points: after a whole line has
// been appended to a unit, and around every wait for input. There it closes
// every unit (files first, buffered lines written out) and calls
// end_by_signal, which puts the terminal back (textio/terminal/terminal_modes.h),
// restores the signal's default action and raises it, so a shell sees
// 128 + n (130 for Ctrl-C) and a loop of runs stops; a SIGQUIT leaves no
// core file. No line is ever cut: an output file ends with the last line
// that was complete when the signal was seen.
//
// A wait for input (wait_for_input, the line editor's wait for a key) blocks
// the ending signals, looks at the note, and waits with them unblocked in
// one step (ppoll), so a signal that comes just before the wait ends it too.
//
// A second such signal before the run has ended (the first one waits for an
// output that no longer drains, or both came at once), or a fault, ends the
// process at once, from the handler: every output file registered below is
// cut back to its last whole line, the terminal is put back, and the process
// ends by the first signal (by the fault's own). Two signals that arrive
// together are taken in the system's order, the lower number first. The
// units write out what their files hold before every wait for an answer, so
// even then nothing written before the question is lost.
//
// SIGPIPE and SIGXFSZ are ignored: a screen whose reader has gone and a file
// beyond the file-size limit are write failures (EPIPE, EFBIG) like a full
// disk.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>

#include "textio/base/ending_signals.h"

namespace kvx {

// Sets the handlers and notes the terminal's modes. Called once, at the start
// of the program.
void install_interrupt_handler();

// True once one of the signals above has arrived.
bool interrupt_requested();

// Puts the terminal back and ends the process by the signal that arrived
// (SIGINT when none did). The caller has closed its files.
[[noreturn]] void end_by_signal();

// ppoll(2), or a test's stand-in for it.
using PollCall = int (*)(pollfd* fds, nfds_t n, const timespec* timeout, const sigset_t* mask);

// Waits until fd has something to read (data, its end or an error); true
// then. False, at once or as soon as it comes, when an ending signal has
// arrived. Other signals that interrupt the wait do not end it.
bool wait_for_input(int fd, PollCall poll = nullptr);

// The output files a second signal cuts back: a file unit registers its
// descriptor when it is opened for writing, tells the length of its whole
// lines as they are written, and leaves before its descriptor is closed.
// The handler cuts a regular file back to the last line feed at or after
// that length (lines the length has not caught up with yet are kept). At
// most kMaxWatchedFiles files at once; others are not cut back.
inline constexpr int kMaxWatchedFiles = 16;
void watch_output_file(int fd);
void note_whole_lines(int fd, off_t length);
void unwatch_output_file(int fd);

// A file that no abnormal end of the run leaves behind: a temporary output
// not yet renamed to its name. It is removed when a signal ends the run (at
// the end by the signal, and at once on a second one), on an outcome that no
// statement handles and when memory runs out. One file at a time: a second
// call replaces the first. False, and nothing registered, for a path longer
// than the system's longest. keep_file_at_abnormal_end forgets it (renamed,
// or removed by the caller).
bool remove_file_at_abnormal_end(const char* path);
void keep_file_at_abnormal_end();
// Removes the registered file now, if any. Async-signal-safe.
void remove_file_registered_for_removal();

}  // namespace kvx
