#include "maintenance/settings_listing.h"

namespace km {

// Not built yet: returns straight to the caller.
void PrintSettingsList(Session& /*session*/) {}

}  // namespace km
