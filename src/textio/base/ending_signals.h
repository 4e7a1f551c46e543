// The signals that end a run when they come: Ctrl-C (SIGINT), SIGTERM,
// SIGHUP (the terminal was closed) and Ctrl-\ (SIGQUIT); and a hold on them
// while a file comes into being or takes its name, so that what a handler
// of them removes is always what exists.
#pragma once

#include <csignal>

namespace kvx {

inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The ending signals blocked for the object's lifetime; one that comes
// meanwhile is delivered when the hold ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace kvx
