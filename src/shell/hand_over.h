#pragma once
// The one way out: the main program KM starts in place of this one.

#include "console/session.h"

namespace km {

// Starts ./KM in place of this program, leaving the last screen visible. If
// it cannot be started the operator is told, a key is awaited and the run
// ends with status 1.
void HandOverToMainProgram(Session& session);

// Fits a message into the notice panel: upper case is the caller's business,
// this cuts it to the panel's 42 characters and puts a blank at each end.
std::string NoticeText(std::string_view message);

// Shows a problem in the red notice panel over the current screen, sounds
// the tone and waits for any key.
void TellOperator(Session& session, std::string_view message);

}  // namespace km
