#include "master/core/GoodsRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::master {

QByteArray ReadGoodsPicture(db::Connection& conn, const QString& goodsId) {
    return conn.scalar(QStringLiteral("SELECT PhotoBmp FROM Goods WHERE Id = ?"), {goodsId})
        .toByteArray();
}

void WriteGoodsPicture(db::Connection& conn, const QString& goodsId, const QByteArray& picture) {
    conn.execute(QStringLiteral("UPDATE Goods SET PhotoBmp = ? WHERE Id = ?"), {picture, goodsId});
}

bool GoodsHasStock(db::Connection& conn, const QString& goodsId) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = ? AND "
                                      "Quantity <> 0"),
                       {goodsId})
               .toInt() > 0;
}

bool PartnerPriceTaken(db::Connection& conn, const QString& table, const QString& partnerColumn,
                       const QString& goodsId, const QString& partner, qint64 selfId) {
    const db::Dialect& d = conn.dialect();
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GoodsId = ? AND %2 = ? AND "
                                      "Id <> ?")
                           .arg(d.identifier(table), d.identifier(partnerColumn)),
                       {goodsId, partner, selfId})
               .toInt() > 0;
}

void DeletePartnerPrice(db::Connection& conn, const QString& table, qint64 id) {
    conn.execute(
        QStringLiteral("DELETE FROM %1 WHERE Id = ?").arg(conn.dialect().identifier(table)), {id});
}

}  // namespace erp::master
