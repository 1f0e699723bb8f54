#pragma once

// The stock queries' forms and main-menu commands, registered at start-up.

namespace erp::stockq {

void RegisterStockQueryForms();

}  // namespace erp::stockq
