/*
 * Reads one detail row's Quantity in a single query that also tests goods and warehouse, so a line
 * moved elsewhere simply matches no row.
 */
#include "frame/core/StoredQuantity.h"

#include "platform/db/Connection.h"

namespace erp {

double StoredLineQuantity(db::Connection& conn, const QString& detailTable, const QString& billNo,
                          const QVariant& lineId, const QString& goodsId, const QString& storageNo,
                          const QString& storageColumn) {
    if (billNo.isEmpty() || !lineId.isValid() || lineId.isNull()) return 0;
    // When no row matches, the empty result converts to 0, which callers take as nothing stored.
    return conn
        .scalar(
            QStringLiteral("SELECT Quantity FROM %1 WHERE BillNo = ? AND Id = ? AND GoodsId = ? "
                           "AND %2 = ?")
                .arg(conn.dialect().identifier(detailTable),
                     conn.dialect().identifier(storageColumn)),
            {billNo, lineId, goodsId, storageNo})
        .toDouble();
}

}  // namespace erp
