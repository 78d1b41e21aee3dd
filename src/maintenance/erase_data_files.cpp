#include "maintenance/erase_data_files.h"

namespace km {

// Not built yet: returns straight to the caller.
void EraseDataFiles(Session& /*session*/) {}

}  // namespace km
