#pragma once

// The query windows of purchases, sales, stock and documents. Each family of
// windows registers its forms and main-menu commands from a function of its
// own, called here.

namespace erp::queries {

void RegisterQueryForms();

}  // namespace erp::queries
