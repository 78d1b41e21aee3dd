#pragma once
// Holds off the signals that end or stop the program while a step that must
// not be cut short runs (rewriting the settings file). A signal that arrives
// meanwhile is delivered when the guard ends.

#include <signal.h>

namespace km {

class SignalGuard {
 public:
  // Blocks SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGTSTP.
  SignalGuard();
  // Restores the signal mask found at construction.
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace km
