#include "platform/exec_launcher.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/error_text.h"

namespace km {

bool ExecLauncher::Replace(std::string* error) {
  char name[] = "KM";
  char* arguments[] = {name, nullptr};
  // The main program must not inherit signals held off by a critical
  // section that is still open around the hand-over.
  sigset_t none;
  sigemptyset(&none);
  sigset_t held;
  sigprocmask(SIG_SETMASK, &none, &held);
  execv("./KM", arguments);
  const int failure = errno;
  sigprocmask(SIG_SETMASK, &held, nullptr);
  if (error) {
    switch (failure) {
      case ENOENT: *error = "NOT FOUND"; break;
      case EACCES: *error = "NOT EXECUTABLE"; break;
      default: *error = UpperCaseErrorText(failure); break;
    }
  }
  return false;
}

}  // namespace km
