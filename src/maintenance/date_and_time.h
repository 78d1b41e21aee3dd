#pragma once
// Setting the computer's date and time.

#include "console/session.h"

namespace km {

void SetDateAndTime(Session& session);

}  // namespace km
