#pragma once
// Printed-output sub-menu: print style, double wide, comment lines and its screens.

#include "console/session.h"

namespace km {

void PrintedOutputMenu(Session& session);

}  // namespace km
