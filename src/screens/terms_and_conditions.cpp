#include "screens/terms_and_conditions.h"

namespace km {

// Not built yet: returns straight to the caller.
void EditTermsAndConditions(Session& /*session*/) {}

}  // namespace km
