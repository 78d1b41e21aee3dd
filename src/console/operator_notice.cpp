#include "console/operator_notice.h"

#include "console/key_choice.h"
#include "console/screen_primitives.h"

namespace km {

namespace {
// The grey bar less a blank at each end.
constexpr std::size_t kNoticeRoom = kNoticeBarWidth - 2;
}  // namespace

std::string NoticeText(std::string_view message) {
  std::string text(message);
  if (text.size() > kNoticeRoom) text = text.substr(0, kNoticeRoom - 3) + "...";
  return " " + text + " ";
}

void TellOperator(Session& session, std::string_view message) {
  ShowNotice(session.console, NoticeText(message));
  Beep(session.console);
  WaitForAnyKey(session);
}

}  // namespace km
