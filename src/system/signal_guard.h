#pragma once
// Holds signals off while a step that must not be cut short runs (rewriting
// the settings file, changing what the terminal's signal handlers restore).
// A signal that arrives meanwhile is delivered when the guard ends.

#include <signal.h>

namespace km {

class SignalGuard {
 public:
  // Blocks SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGTSTP: the signals that end
  // or stop the program from outside.
  SignalGuard();
  // Blocks the signals of `signals`.
  explicit SignalGuard(const sigset_t& signals);
  // Restores the signal mask found at construction.
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  sigset_t previous_;
  bool held_;
};

}  // namespace km
