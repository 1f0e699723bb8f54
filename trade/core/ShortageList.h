#pragma once

// The shortage list: per goods and warehouse of the stock view QueryStock,
// the shortage OverQty = MinQuantity - Quantity - OrdInQty + OrdOutQty, and
// only the rows whose shortage is above 0 (stock plus what is on purchase
// orders, less what sales orders promise, below the minimum stock). The
// shortage picker lists it and the purchase order takes its ticked rows.
//
// Headless: Qt Core and Sql only.

#include <QString>
#include <QVariantMap>

namespace erp::db {
class Connection;
}

namespace erp {

struct ShortageFilter {
    // The search text and its mode: 0 code or name contains it, 1 category
    // name contains it, 2 place of production contains it, 3 short code
    // begins with it, 4 supplier code begins with it.
    QString text;
    int mode = 0;
    // A goods category code: the goods of that category and below (empty: all).
    QString category;
    // The column the list is ordered by (one of its own; otherwise GoodsId).
    QString orderBy;
};

// The column of a search mode ("GoodsId", "SortName", "Factory", "Id1", "Supplier").
QString ShortageModeColumn(int mode);

// The SELECT of the shortage rows under `filter`, with named parameters
// (":Text", ":Category") whose values it puts into `params`. Columns: IsSelect, GoodsId, GoodsName,
// Model, Standard, Unit, Unit1, QtyRate, StockQty, SortCode, SortName, Factory, Positions, Id1,
// Supplier, StorageNo, StorageName, MinQuantity, OrdInqty, OrdOutqty, OverQty.
QString ShortageSql(const ShortageFilter& filter, QVariantMap& params);

// Whether any goods is short in any warehouse.
bool AnyShortage(db::Connection& conn);

}  // namespace erp
