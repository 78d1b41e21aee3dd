#pragma once
// Telling the operator about a problem, in the system's own style: the red
// notice panel, the error tone and a wait for any key.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen_primitives.h"
#include "console/session.h"

namespace km {

// The most a message may hold and be shown whole: the grey bar less a
// blank at each end.
inline constexpr std::size_t kNoticeMessageRoom = kNoticeBarWidth - 2;

// The message cut to fit the panel's grey bar ("..." marks a cut), with a
// blank at each end.
std::string NoticeText(std::string_view message);

// Shows the message in the notice panel over the current screen, sounds the
// tone and waits for any key.
void TellOperator(ToolkitSession& session, std::string_view message);

// The same after something slow, during which the operator may have typed:
// the keys typed until the notice shows are dropped, so that only a key
// pressed once it can be read answers it.
void TellOperatorAfterWait(ToolkitSession& session, std::string_view message);

}  // namespace km
