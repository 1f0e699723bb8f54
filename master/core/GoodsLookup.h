#pragma once

// The statements of the goods lookups: the goods rows of QueryGoods (one row
// per distinct goods row, at most kGoodsLookupLimit in the chosen order),
// optionally with the stock summed over every storage or one, and the stock
// of one goods item per storage.

#include <QString>
#include <QStringList>

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp::master {

inline constexpr int kGoodsLookupLimit = 1000;

// The columns of a goods lookup's rows, the tick (IsSelect) first.
const QStringList& GoodsLookupColumns();

// Every goods row of the lookup, unordered.
QString GoodsLookupBaseSql();

// The goods rows meeting all of `conditions` (texts over QueryGoods' columns,
// their marks bound by the caller), by `orderColumn` then code.
QString GoodsLookupSql(const db::Dialect& dialect, const QStringList& conditions,
                       const QString& orderColumn);

// The same rows with their stock as Quantity: summed over every storage, or
// over the storage bound as :Storage when `oneStorage`.
QString GoodsLookupWithStockSql(const db::Dialect& dialect, const QStringList& conditions,
                                const QString& orderColumn, bool oneStorage);

// The stock of the goods item bound as :GoodsId, one row per storage name.
QString GoodsStockByStorageSql();

}  // namespace erp::master
