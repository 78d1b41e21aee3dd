/*
 * Raises a real SIGHUP under a guard and counts the handler's runs before and after the guard
 * ends.
 */
#include "system/signal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace km {
namespace {

volatile sig_atomic_t g_hangups = 0;
void CountHangup(int) { g_hangups = g_hangups + 1; }

TEST(SignalGuard, HoldsASignalOffUntilItEnds) {
  struct sigaction counting {};
  counting.sa_handler = CountHangup;
  sigemptyset(&counting.sa_mask);
  struct sigaction previous {};
  sigaction(SIGHUP, &counting, &previous);
  g_hangups = 0;
  {
    SignalGuard guard;
    (void)raise(SIGHUP);
    EXPECT_EQ(g_hangups, 0);
  }
  // The guard's destructor unblocks SIGHUP, and sigprocmask delivers the pending signal before it
  // returns, so no wait is needed.
  EXPECT_EQ(g_hangups, 1);
  sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace
}  // namespace km
