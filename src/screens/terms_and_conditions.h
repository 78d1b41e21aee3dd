#pragma once
// Terms and conditions screen: the ten payment terms.

#include "console/program_session.h"

namespace km {

void EditTermsAndConditions(Session& session);

}  // namespace km
