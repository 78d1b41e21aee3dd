/*
 * Pads and shortens a message, draws it, sounds the tone, then blocks until a key is read.
 */
#include "console/operator_notice.h"

#include "console/key_choice.h"
#include "console/screen_primitives.h"

namespace km {

std::string NoticeText(std::string_view message) {
  std::string text(message);
  // With room for 42, a message of 43 keeps its first 39 and gains three dots, 42 again.
  if (text.size() > kNoticeMessageRoom) text = text.substr(0, kNoticeMessageRoom - 3) + "...";
  return " " + text + " ";
}

void TellOperator(ToolkitSession& session, std::string_view message) {
  ShowNotice(session.console, NoticeText(message));
  Beep(session.console);
  WaitForAnyKey(session);
}

void TellOperatorAfterWait(ToolkitSession& session, std::string_view message) {
  session.console.DiscardTypedAhead();
  TellOperator(session, message);
}

}  // namespace km
