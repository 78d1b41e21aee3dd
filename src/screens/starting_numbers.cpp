#include "screens/starting_numbers.h"

namespace km {

// Not built yet: returns straight to the caller.
void EditStartingNumbers(Session& /*session*/) {}

}  // namespace km
