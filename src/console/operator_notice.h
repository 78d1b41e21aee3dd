#pragma once
// Telling the operator about a problem, in the system's own style: the red
// notice panel, the error tone and a wait for any key.

#include <string>
#include <string_view>

#include "console/session.h"

namespace km {

// The message cut to fit the panel's grey bar ("..." marks a cut), with a
// blank at each end.
std::string NoticeText(std::string_view message);

// Shows the message in the notice panel over the current screen, sounds the
// tone and waits for any key.
void TellOperator(Session& session, std::string_view message);

}  // namespace km
