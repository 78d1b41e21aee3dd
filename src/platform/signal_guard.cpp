/*
 * Blocks the ending and stopping signals, then puts back the saved mask, so an inner guard's end
 * leaves them blocked.
 */
#include "platform/signal_guard.h"

#include <initializer_list>

namespace km {

SignalGuard::SignalGuard() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
    sigaddset(&held, signal_number);
  }
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalGuard::~SignalGuard() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace km
