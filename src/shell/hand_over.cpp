#include "shell/hand_over.h"

#include <cerrno>
#include <string>

#include "console/operator_notice.h"
#include "settings/screen_error_text.h"

namespace km {

std::string LaunchFailureText(const LaunchFailure& failure) {
  static constexpr ErrorWording kExecWordings[] = {
      {ENOENT, "NOT FOUND"},
      {EACCES, "NOT EXECUTABLE"},
  };
  if (failure.kind == LaunchFailure::Kind::kOthersCanChange) return "OTHERS CAN CHANGE IT";
  return ScreenErrorText(failure.error_number, kExecWordings);
}

void HandOverToMainProgram(Session& session) {
  // No file is held open between operations and the table needs no release,
  // so all that is left is to show the last screen and make way for KM.
  session.console.Flush();
  Terminal& terminal = session.console.GetTerminal();
  terminal.Release();
  LaunchFailure failure;
  if (session.launcher.Replace(&failure)) {
    session.exit_status = 0;
    return;
  }
  terminal.Resume();
  TellOperator(session, "CANNOT START KM - " + LaunchFailureText(failure));
  session.exit_status = 1;
}

}  // namespace km
