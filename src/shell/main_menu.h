#pragma once
// The home screen: nine functions chosen by their first letter, F10 to save
// and leave.

#include "console/session.h"

namespace km {

// Draws the menu, runs the chosen function, draws itself again; returns only
// when the run has ended (session.Ended()).
void MainMenu(Session& session);

// Draws the menu screen itself, up to and including the prompt.
void DrawMainMenu(Session& session);

// The saving notice, the save, then the hand-over. A failed save is shown
// and the run goes on with every setting still in memory.
void SaveAndExit(Session& session);

// Deletes "KM.CNF" at once, says so, waits for a key and hands over without
// saving, so the next start begins with the factory defaults.
void ResetToDefaults(Session& session);

}  // namespace km
