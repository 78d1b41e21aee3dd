#include "system/exec_launcher.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "system/folder_walk.h"

namespace km {

namespace {

bool Fail(LaunchFailure* failure, LaunchFailure::Kind kind, int error_number = 0) {
  if (failure) *failure = {kind, error_number};
  return false;
}

}  // namespace

bool ExecLauncher::Replace(LaunchFailure* failure) {
  // Root runs only what root could have written: a KM that another user can
  // change, or put there, would run with root's rights.
  if (geteuid() == 0) {
    const int refused = CheckOnlyRootCanChange("KM");
    if (refused == kStepRefused) return Fail(failure, LaunchFailure::Kind::kOthersCanChange);
    if (refused != 0) return Fail(failure, LaunchFailure::Kind::kSystem, refused);
  }
  char name[] = "KM";
  char* arguments[] = {name, nullptr};
  // The main program must not inherit signals held off by a critical
  // section that is still open around the hand-over.
  sigset_t none;
  sigemptyset(&none);
  sigset_t held;
  if (sigprocmask(SIG_SETMASK, &none, &held) != 0) {
    return Fail(failure, LaunchFailure::Kind::kSystem, errno);
  }
  execv("./KM", arguments);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &held, nullptr);
  return Fail(failure, LaunchFailure::Kind::kSystem, error);
}

}  // namespace km
