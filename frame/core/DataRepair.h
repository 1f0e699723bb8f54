#pragma once

// The data repair: the stock rows and the account balances are caches of
// their journals (frame/core/BookCheck.h); the repair rewrites every one that
// disagrees, in one transaction:
//   GoodsStock.Quantity / CostSum  = the opening plus the journal (a missing
//                                    row is created);
//   AccountSet.BalanceSum          = FirstSum plus the money journal;
//   GoodsStock.CostPrice           rounded to the price decimals; a row
//                                    without quantity takes the goods' last
//                                    purchase price, rounded.
// Returns one line for each value it changed (empty: the books agreed).
//
// Headless: Qt Core and Sql only.

#include <QStringList>

namespace erp::db {
class Connection;
}

namespace erp {

QStringList RepairStockAndBalances(db::Connection& conn, int priceDecimals);

}  // namespace erp
