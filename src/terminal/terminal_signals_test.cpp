/*
 * Checks installing and removing the handlers against the process's real signal actions, reading
 * them back with sigaction and raising no signal.
 */
#include "terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace km {
namespace {

void OtherLibrarysHandler(int) {}

struct sigaction ActionOf(int signal_number) {
  struct sigaction action {};
  sigaction(signal_number, nullptr, &action);
  return action;
}

TEST(TerminalSignals, RemovingPutsBackWhatWasThereUnlessAnotherHandlerCameSince) {
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  // A signal inherited as ignored would be skipped by the install and still be ignored at the end,
  // so both start from the default.
  sigaction(SIGTERM, &original, nullptr);
  sigaction(SIGWINCH, &original, nullptr);

  InstallTerminalSignals();
  // SIGTERM's handler is set through sa_sigaction, which shares storage with sa_handler on Linux,
  // so this comparison sees it.
  EXPECT_NE(ActionOf(SIGTERM).sa_handler, SIG_DFL);
  EXPECT_NE(ActionOf(SIGWINCH).sa_handler, SIG_DFL);
  // Another library takes SIGWINCH for itself after us.
  struct sigaction other {};
  other.sa_handler = OtherLibrarysHandler;
  sigemptyset(&other.sa_mask);
  sigaction(SIGWINCH, &other, nullptr);

  RemoveTerminalSignals();
  EXPECT_EQ(ActionOf(SIGTERM).sa_handler, SIG_DFL);
  EXPECT_EQ(ActionOf(SIGWINCH).sa_handler, OtherLibrarysHandler);
  sigaction(SIGWINCH, &original, nullptr);
}

TEST(TerminalSignals, AnIgnoredSignalStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  sigaction(SIGHUP, &ignore, &before);  // as under nohup
  InstallTerminalSignals();
  // The install returns before marking SIGHUP as installed, so the removal passes over it too.
  EXPECT_EQ(ActionOf(SIGHUP).sa_handler, SIG_IGN);
  RemoveTerminalSignals();
  EXPECT_EQ(ActionOf(SIGHUP).sa_handler, SIG_IGN);
  sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace km
