#pragma once
// The one way out: the main program KM starts in place of this one.

#include "console/session.h"

namespace km {

// Starts ./KM in place of this program, leaving the last screen visible. If
// it cannot be started the operator is told, a key is awaited and the run
// ends with status 1.
void HandOverToMainProgram(Session& session);

}  // namespace km
