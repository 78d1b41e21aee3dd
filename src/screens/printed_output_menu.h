#pragma once
// Printed-output sub-menu: print style, double wide, comment lines and its screens.

#include "console/program_session.h"

namespace km {

// The sub-menu of main menu choice P. Returns to the main menu on F1, F10 or
// Esc at its prompt, and after choice A on the paper or envelope screen.
void PrintedOutputMenu(Session& session);

}  // namespace km
