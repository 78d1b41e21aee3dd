#include "screens/sales_tax.h"

namespace km {

// Not built yet: returns straight to the caller.
void EditSalesTax(Session& /*session*/) {}

}  // namespace km
