#include "screens/printed_output_menu.h"

namespace km {

// Not built yet: returns straight to the caller.
void PrintedOutputMenu(Session& /*session*/) {}

}  // namespace km
