#pragma once
// Sales categories screen: the twelve category names.

#include "console/program_session.h"

namespace km {

void EditSalesCategories(Session& session);

}  // namespace km
