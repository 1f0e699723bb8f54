#pragma once

// Where the demand of the material requirements planning comes from: the
// statements of its two pickers (open sales orders with their open lines,
// production plan lines), each value a parameter.
//
// Headless: Qt Core only.

#include <QDate>
#include <QString>

#include "production/core/ProdPickers.h"

namespace erp::production {

// What the sales-order picker is narrowed by (empty texts: not narrowed).
struct MrpOrderFilter {
    QDate from{};
    QDate to{};
    QString client{};      // the box's text: equal to the customer code ...
    QString clientHint{};  // ... or to the code its lookup put into the hint
    QString goods{};
    QString goodsHint{};
};

// The sales orders dated in the range that have a line not fully delivered
// and are not reversed, one row per order ordered by number: BillNo, Dates,
// GiveDate, GivePlace, OriginalNo, ClientName, OperationerName, Sums (the
// open lines' amounts).
ProdStatement MrpOrderListStatement(const MrpOrderFilter& filter);

// The lines of one order (":BillNo") not fully delivered, unticked, in line
// order: isSelect, GoodsId, GoodsName, Unit, Standard, Model, Quantity,
// Price, Rebate, TaxRate, Sums, StorageNo, StorageName, Notqty, Unit1,
// QtyRate, QtyUnit, Factory and the goods' OrdInDay, GoodsProp, MinQuantity.
QString MrpOrderLinesSql();

// The plan lines of the plans dated in the range, newest plan first, narrowed
// by the department and by the goods (its code as typed or chosen, or a part
// of its name): IsSelect, BillNo, OriginalNo, Dates, Name, GoodsId, Quantity,
// Department, Model, Standard, Unit, BeQuantity, OrdInDay, GoodsProp,
// MinQuantity.
ProdStatement MrpPlanLineStatement(const PickerFilter& filter);

}  // namespace erp::production
