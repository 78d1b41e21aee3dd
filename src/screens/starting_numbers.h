#pragma once
// Starting numbers screen: customer and invoice numbers, copies.

#include "console/program_session.h"

namespace km {

void EditStartingNumbers(Session& session);

}  // namespace km
