#pragma once
// Settings listing sent to the printer.

#include "console/session.h"

namespace km {

void PrintSettingsList(Session& session);

}  // namespace km
