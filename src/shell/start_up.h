#pragma once
// The run after the terminal is set up: take the settings lock, load or
// create the settings, tell the operator about a lock that could not be
// taken and a damaged file, then the main menu until the run ends, when the
// lock is let go.

#include <string>

#include "console/program_session.h"
#include "system/settings_lock.h"

namespace km {

// Why the settings lock could not be taken, as the first screen tells it
// after "KM.CNF NOT LOCKED - ".
std::string LockFailureText(const LockFailure& failure);

// Returns the exit status of the run: 1, with nothing touched, when the
// settings are being edited elsewhere.
int RunConfigure(Session& session);

}  // namespace km
