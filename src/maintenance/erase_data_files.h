#pragma once
// Erasing the main program's data files.

#include "console/program_session.h"

namespace km {

// Main-menu function E: after a warning page, a choice page and a yes/no
// confirmation, deletes "CUSTOMER.DTA" or "INVOICE.DTA" in the current
// folder. Touches no other file and no setting.
void EraseDataFiles(Session& session);

}  // namespace km
