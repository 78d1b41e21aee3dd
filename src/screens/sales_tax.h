#pragma once
// Sales tax screen: the rate and the per-category YES/NO flags.

#include "console/program_session.h"

namespace km {

void EditSalesTax(Session& session);

}  // namespace km
