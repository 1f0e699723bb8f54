#pragma once

namespace erp::stock {

// Registers the stock document windows, the opening stock and their condition
// dialogs by class name (the main menu's items enable themselves with them).
void RegisterStockForms();

}  // namespace erp::stock
