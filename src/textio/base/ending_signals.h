// The one way both programs end on a signal: what is cleaned up first, and
// how the process then ends by that same signal.
//
// The ending signals are every signal whose default action ends the process
// and that a process may catch: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM,
// SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT
// and the real-time signals (the asynchronous ones: sent by another process,
// a timer or a limit), and the faults SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP and SIGSYS (the program's own). SIGPIPE and SIGXFSZ are
// ignored instead: a reader that has gone and the file-size limit are
// failed writes (EPIPE, EFBIG) like a full disk, reported as such.
//
// An EndingSignals object sets the handler on every ending signal found at
// its default action: one that was ignored (nohup) stays ignored, one that
// something else handles (a sanitizer's fault handler) keeps its handler.
// The first asynchronous signal either ends the process at once (korvanplot:
// nothing it has half done is worth keeping, only its temporary files are
// removed) or is noted for the program's next safe point (korvandelix, which
// closes its files there with their whole lines and then calls
// end_process_by). A second one before the end, and any fault, ends the
// process at once. Ending at once means: the temporary files below are
// removed, the last acts run (korvandelix cuts its output files back to their
// whole lines and puts the terminal back), the signal's default action is
// put back and the signal raised again, so a shell sees 128 + n and a loop
// of runs stops. A second signal ends the process by the first one; two that
// arrive together are taken in the system's order, the lower number first.
// SIGQUIT leaves no core file (the run was stopped, not broken); a fault
// leaves what the system's limits allow.
//
// Everything the handler calls is async-signal-safe.
#pragma once

#include <signal.h>

namespace kvx {

// What the first asynchronous ending signal does.
enum class FirstSignal {
  ends_at_once,  // the temporary files removed, the last acts, the end
  is_noted,      // noted (noted_signal) for the program's next safe point
};

// The handler set on the ending signals for the object's lifetime; the
// actions found are put back when it is destroyed. One at a time, and not
// in a process whose handler is set for good.
class EndingSignals {
 public:
  explicit EndingSignals(FirstSignal first);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
};

// The handler set for the rest of the process's life: a program's whole run,
// up to and past the destructors that run at its exit.
void set_ending_signals_for_good(FirstSignal first);

// The first asynchronous ending signal noted (0 when none has come).
int noted_signal();

// Removes the temporary files, runs the last acts and ends the process by
// sig, as the handler does.
[[noreturn]] void end_process_by(int sig);

// Adds the asynchronous ending signals (not the faults) to set: those a
// program blocks around a step the handler must not see half done, and
// around its waits.
void add_ending_signals(sigset_t& set);

// The asynchronous ending signals blocked for the object's lifetime.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Something done before the process ends by a signal, after the temporary
// files are removed: only async-signal-safe calls. At most four at once, run
// in the order they were added.
using LastAct = void (*)();
void add_last_act(LastAct act);
void remove_last_act(LastAct act);

// A file under a fresh name in a folder (a prefix and six random letters and
// digits), made with mode 0600 and removed by the handler of an ending signal
// while it exists, so that no temporary file outlives a run but for SIGKILL.
// The folder's descriptor stays the caller's and open while the file exists.
// At most 32 at once.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();  // removes it, unless renamed
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file in the folder dir_fd (prefix: at most 16 bytes, no '/').
  // False, errno set, when it cannot be made (EMFILE: 32 exist already).
  bool create(int dir_fd, const char* prefix);
  bool exists() const { return slot_ >= 0; }
  int fd() const { return fd_; }
  // Its name in the folder ("" when none).
  const char* name() const;

  // Closes the descriptor; the file stays. False, errno set, on failure.
  bool close();
  // Gives it the name `to` in the same folder, replacing what stood there;
  // it is then no longer temporary. False, errno set, on failure (it stays).
  bool rename_to(const char* to);
  // Removes it (closing the descriptor first).
  void remove();

 private:
  int slot_ = -1;
  int fd_ = -1;
};

}  // namespace kvx
