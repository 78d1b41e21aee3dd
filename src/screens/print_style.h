#pragma once
// Print style: the characters KM draws its printed headings with.

#include "console/program_session.h"
#include "screens/sub_screen_end.h"

namespace km {

// The notice with continue-or-quit, then the selection with the sample
// panel; a chosen style sets the line character and the two fillers.
SubScreenEnd PrintStyleScreens(Session& session);

}  // namespace km
