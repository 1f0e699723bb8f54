#pragma once

namespace erp::trade {

// Registers the order-line pickers, the payment histories, the reference
// prices and the cost prompt by class name, so that other windows can open
// them through CreateForm.
void RegisterTradeDialogs();

}  // namespace erp::trade
