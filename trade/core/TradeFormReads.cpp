/*
 * Runs parameterised single-table SELECTs on the caller's connection, keeping no state between
 * calls and writing nothing.
 */
#include "trade/core/TradeFormReads.h"

#include <QVariant>

#include "platform/db/Connection.h"

namespace erp::trade {

QString PartnerAddress(db::Connection& conn, const QString& code, const QString& text) {
    // Both values are compared with Id, so a typed partner name finds nothing unless it is itself
    // a code.
    return conn
        .scalar(QStringLiteral("SELECT Addr FROM Client WHERE Id = ? OR Id = ?"), {code, text})
        .toString();
}

QString PartnerDetailId(db::Connection& conn, const QString& text, const QString& code) {
    return conn.scalar(QStringLiteral("SELECT Id FROM Client WHERE Id = ? OR Id = ?"), {text, code})
        .toString();
}

StockFigures ReadStockFigures(db::Connection& conn, const QString& goodsId,
                              const QString& storageNo) {
    // Both conditionals must test the same thing, so that one or two values meet as many
    // placeholders.
    QSqlQuery q = conn.select(
        storageNo.isEmpty()
            ? QStringLiteral("SELECT SUM(Quantity), SUM(OrdInQty), SUM(OrdOutQty) FROM GoodsStock "
                             "WHERE GoodsId = ?")
            : QStringLiteral("SELECT Quantity, OrdInQty, OrdOutQty FROM GoodsStock WHERE "
                             "GoodsId = ? AND StorageNo = ?"),
        storageNo.isEmpty() ? QVariantList{goodsId} : QVariantList{goodsId, storageNo});
    StockFigures f;
    // Without stock rows, SUM still returns one row of NULLs, read as 0; the one-warehouse form
    // returns none, leaving the defaults.
    if (q.next()) {
        f.quantity = q.value(0).toDouble();
        f.ordInQty = q.value(1).toDouble();
        f.ordOutQty = q.value(2).toDouble();
    }
    return f;
}

}  // namespace erp::trade
