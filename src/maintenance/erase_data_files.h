#pragma once
// Erasing the main program's data files.

#include "console/session.h"

namespace km {

void EraseDataFiles(Session& session);

}  // namespace km
