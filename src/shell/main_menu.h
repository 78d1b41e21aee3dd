#pragma once
// The home screen: nine functions chosen by their first letter, F10 to save
// and leave.

#include "console/program_session.h"

namespace km {

// Draws the menu, runs the chosen function, draws itself again; returns only
// when the run has ended (session.Ended()).
void MainMenu(Session& session);

// Draws the menu screen itself, up to and including the prompt.
void DrawMainMenu(Session& session);

}  // namespace km
