#include "platform/exec_launcher.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/error_text.h"
#include "platform/folder_walk.h"

namespace km {

namespace {

constexpr ErrorWording kExecWordings[] = {
    {ENOENT, "NOT FOUND"},
    {EACCES, "NOT EXECUTABLE"},
};

}  // namespace

bool ExecLauncher::Replace(std::string* error) {
  // Root runs only what root could have written: a KM that another user can
  // change, or put there, would run with root's rights.
  if (geteuid() == 0) {
    const int failure = CheckOnlyRootCanChange("KM");
    if (failure == kStepRefused) {
      if (error) *error = kNotRootsAlone;
      return false;
    }
    if (failure != 0) {
      if (error) *error = ErrorText(failure, kExecWordings);
      return false;
    }
  }
  char name[] = "KM";
  char* arguments[] = {name, nullptr};
  // The main program must not inherit signals held off by a critical
  // section that is still open around the hand-over.
  sigset_t none;
  sigemptyset(&none);
  sigset_t held;
  if (sigprocmask(SIG_SETMASK, &none, &held) != 0) {
    if (error) *error = ErrorText(errno);
    return false;
  }
  execv("./KM", arguments);
  const int failure = errno;
  sigprocmask(SIG_SETMASK, &held, nullptr);
  if (error) *error = ErrorText(failure, kExecWordings);
  return false;
}

}  // namespace km
