#include "maintenance/date_and_time.h"

namespace km {

// Not built yet: returns straight to the caller.
void SetDateAndTime(Session& /*session*/) {}

}  // namespace km
