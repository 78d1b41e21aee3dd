#include "screens/sales_categories.h"

namespace km {

// Not built yet: returns straight to the caller.
void EditSalesCategories(Session& /*session*/) {}

}  // namespace km
