#pragma once
// The run after the terminal is set up: load or create the settings, tell the
// operator about a damaged file, then the main menu until the run ends.

#include "console/session.h"

namespace km {

// Returns the exit status of the run.
int RunConfigure(Session& session);

}  // namespace km
