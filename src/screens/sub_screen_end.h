#pragma once
// How a screen opened from the printed-output sub-menu hands control back.

#include "console/program_session.h"

namespace km {

// What follows a screen of the printed-output sub-menu.
enum class SubScreenEnd {
  kShowSubMenu,           // the sub-menu is drawn afresh and asks again
  kEndPrintedOutputMenu,  // the sub-menu ends too; control is back at the main menu
};

// True when the key just chosen is F1 or F10: the screen is then abandoned
// at once, storing nothing more, and the sub-menu is shown afresh.
bool LeaveOnFunctionKey(const Session& session);

}  // namespace km
