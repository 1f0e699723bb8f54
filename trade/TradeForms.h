#pragma once

namespace erp::trade {

// Registers the purchase receipt and the sales issue (and the small dialogs
// they open) by class name, so that the menu items "采购入库" and "销售出库",
// the drill-downs of the queries and the conversions open them.
void RegisterTradeForms();

}  // namespace erp::trade
