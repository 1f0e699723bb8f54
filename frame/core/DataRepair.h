#pragma once

// The data repair of the stock rows, in the two passes of "修复数据", each
// statement on its own (rows already repaired stay repaired when a later one
// fails):
//   1. GoodsStock in GoodsId, StorageNo order: the first row of each goods and
//      storage is set from its journal by StkupdateStock; every further row of
//      the same pair is a duplicate and is deleted.
//   2. Every GoodsStock row: a row without quantity takes the goods' last
//      purchase price as its cost price; every cost price is rounded to the
//      price decimals.
// The account balances are not touched.
//
// Headless: Qt Core and Sql only.

#include <functional>

class QString;

namespace erp::db {
class Connection;
}

namespace erp {

// The account set's stored procedure StkupdateStock (@GoodsId, @StorageNo):
// the stock rows of that goods and storage get the quantity and the cost
// amount their journal gives, the opening values included:
//   Quantity = FirstQty + sum(InQty - OutQty), CostSum = FirstSum +
//   sum(InCostSum - OutCostSum) of the GsInOutDlt rows of the pair.
// A pair without a stock row is left as it is (nothing is created).
void StkupdateStock(db::Connection& conn, const QString& goodsId, const QString& storageNo);

// The two passes; `afterFirstPass` (may be empty) is called between them.
void RepairGoodsStock(db::Connection& conn, int priceDecimals,
                      const std::function<void()>& afterFirstPass = {});

}  // namespace erp
