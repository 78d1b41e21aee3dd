#pragma once
// The one way out: the main program KM starts in place of this one.

#include <string>

#include "console/program_session.h"
#include "system/program_launcher.h"

namespace km {

// Why KM did not start, as the notice tells it after "CANNOT START KM - ".
std::string LaunchFailureText(const LaunchFailure& failure);

// Starts ./KM in place of this program, leaving the last screen visible. If
// it cannot be started the operator is told, a key is awaited and the run
// ends with status 1.
void HandOverToMainProgram(Session& session);

}  // namespace km
