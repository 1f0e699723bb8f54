#pragma once

// What the trade document windows read beside their documents: a partner's
// delivery address and card, and the stock figures of a goods.

#include <QSqlQuery>
#include <QString>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp::trade {

// The address (as stored) of the partner whose code is `code` or `text`; empty
// without a row.
QString PartnerAddress(db::Connection& conn, const QString& code, const QString& text);

// The code (as stored) of the partner whose code is `text` or `code`; empty
// when there is none.
QString PartnerDetailId(db::Connection& conn, const QString& text, const QString& code);

// A goods' stock, quantity on purchase order and on sales order.
struct StockFigures {
    double quantity = 0;
    double ordInQty = 0;
    double ordOutQty = 0;
};

// The figures of `goodsId` in `storageNo`, or summed over all warehouses when
// `storageNo` is empty; 0 where it has no stock row.
StockFigures ReadStockFigures(db::Connection& conn, const QString& goodsId,
                              const QString& storageNo);

}  // namespace erp::trade
