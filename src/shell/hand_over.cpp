#include "shell/hand_over.h"

#include <string>

#include "console/operator_notice.h"

namespace km {

void HandOverToMainProgram(Session& session) {
  // No file is held open between operations and the table needs no release,
  // so all that is left is to show the last screen and make way for KM.
  session.console.Flush();
  Terminal& terminal = session.console.GetTerminal();
  terminal.Release();
  std::string reason;
  if (session.launcher.Replace(&reason)) {
    session.exit_status = 0;
    return;
  }
  terminal.Resume();
  TellOperator(session, "CANNOT START KM - " + reason);
  session.exit_status = 1;
}

}  // namespace km
