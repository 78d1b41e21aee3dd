#include "system/signal_guard.h"

#include <initializer_list>

namespace km {

namespace {

sigset_t EndingAndStopping() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
    sigaddset(&held, signal_number);
  }
  return held;
}

}  // namespace

SignalGuard::SignalGuard() : SignalGuard(EndingAndStopping()) {}

SignalGuard::SignalGuard(const sigset_t& signals)
    : held_(sigprocmask(SIG_BLOCK, &signals, &previous_) == 0) {}

SignalGuard::~SignalGuard() {
  // A mask that was never changed has nothing to restore.
  if (held_) sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace km
