#pragma once

// A changed line's stored quantity: what a line of a modified document took
// from (or put into) the stock when it was stored, which the stock checks of
// the change count back before they weigh the line's new quantity. It counts
// only for the line's own goods and warehouse as stored: a line moved to other
// goods or another warehouse, and a line added in the change, count in full
// there (stored quantity 0).

#include <QString>
#include <QVariant>

namespace erp::db {
class Connection;
}

namespace erp {

// The stored quantity of the line `lineId` (the detail row's Id) of document
// `billNo` in `detailTable`, when that row still names `goodsId` and
// `storageNo`; 0 otherwise (no id, no such row, other goods or warehouse).
// `storageColumn` names the line's warehouse column (a transfer's source
// "StorageNo1" or destination "StorageNo2").
double StoredLineQuantity(db::Connection& conn, const QString& detailTable, const QString& billNo,
                          const QVariant& lineId, const QString& goodsId, const QString& storageNo,
                          const QString& storageColumn = QStringLiteral("StorageNo"));

}  // namespace erp
