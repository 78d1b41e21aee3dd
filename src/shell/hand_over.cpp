#include "shell/hand_over.h"

#include <string>

#include "console/key_choice.h"
#include "console/screen_primitives.h"

namespace km {

namespace {
constexpr std::size_t kNoticeWidth = 42;  // the grey bar holds 44 cells
}

std::string NoticeText(std::string_view message) {
  return " " + std::string(message.substr(0, kNoticeWidth)) + " ";
}

void TellOperator(Session& session, std::string_view message) {
  ShowNotice(session.console, NoticeText(message));
  Beep(session.console);
  WaitForAnyKey(session);
}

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
