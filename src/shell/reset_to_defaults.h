#pragma once
// The main menu's reset: back to the factory defaults at the next start.

#include "console/program_session.h"

namespace km {

// Deletes "KM.CNF" at once, says so, waits for a key and hands over without
// saving, so the next start begins with the factory defaults.
void ResetToDefaults(Session& session);

}  // namespace km
