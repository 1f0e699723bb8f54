#pragma once

// Statements of the goods dialogs and lists beyond the row's own save: the
// picture kept beside a goods item, the stock that keeps it from being
// deleted, and the goods prices kept per partner (ClientPrice, SupplierPrice).

#include <QByteArray>
#include <QString>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp::master {

// The stored picture of a goods item (empty when it has none).
QByteArray ReadGoodsPicture(db::Connection& conn, const QString& goodsId);
// Stores a goods item's picture (inside the caller's save transaction).
void WriteGoodsPicture(db::Connection& conn, const QString& goodsId, const QByteArray& picture);

// Whether a storage still holds a quantity of the goods item.
bool GoodsHasStock(db::Connection& conn, const QString& goodsId);

// Whether another row of a partner price table (`table`, its partner column
// `partnerColumn`) already prices this goods item for this partner; `selfId`
// is the row being changed (-1 for a new row).
bool PartnerPriceTaken(db::Connection& conn, const QString& table, const QString& partnerColumn,
                       const QString& goodsId, const QString& partner, qint64 selfId);
// Deletes one row of a partner price table.
void DeletePartnerPrice(db::Connection& conn, const QString& table, qint64 id);

}  // namespace erp::master
