#pragma once
// F10 at the main menu: save every setting, then hand over to the main
// program.

#include "console/program_session.h"

namespace km {

// The saving notice, the save, then the hand-over. A failed save is shown
// and the run goes on with every setting still in memory.
void SaveAndExit(Session& session);

}  // namespace km
