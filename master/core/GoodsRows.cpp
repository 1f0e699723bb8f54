/*
 * Reads and writes goods pictures, checks stock and partner prices, and builds the price list
 * statements. The partner price functions take the table as a parameter, so the same code serves
 * each price table. PartnerPriceListSql is the base: the first-rows form adds a limit to it,
 * PartnerPriceMatch makes conditions for its "p" alias, and the print form wraps a list statement
 * as a subquery.
 */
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

// Rows with a zero quantity are ignored, while a negative quantity counts as stock.
bool GoodsHasStock(db::Connection& conn, const QString& goodsId) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = ? AND "
                                      "Quantity <> 0"),
                       {goodsId})
               .toInt() > 0;
}

bool PartnerPriceTaken(db::Connection& conn, const QString& table, const QString& partnerColumn,
                       const QString& goodsId, const QString& partner, qint64 selfId) {
    // Table and column names cannot be bound as values, so they go through the dialect's
    // identifier() into the text.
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

// The partner column also names the joined title: "Supplier" gives p.Supplier and SupplierName.
// Left joins keep a price row whose goods item or partner no longer exists, with those fields
// null.
QString PartnerPriceListSql(const QString& table, const QString& partnerColumn, bool withDates,
                            const QStringList& conditions) {
    // The conditions are appended after the placeholders are filled, so a percent sign in them is
    // left alone. The last arg() fills only the ORDER BY text.
    return QStringLiteral(
               "SELECT p.Id, p.GoodsId, p.%1, c.Name AS %2, p.Price, p.Rebate, "
               "p.Remarks, g.Name AS GoodsName, g.Unit, g.Factory, g.InPrice, "
               "g.SinglePrice, g.BatchPrice, g.SalePrice1, g.SalePrice2%3 FROM %4 p "
               "LEFT JOIN Goods g ON g.Id = p.GoodsId LEFT JOIN Client c ON c.Id = p.%1")
               .arg(partnerColumn, partnerColumn + QStringLiteral("Name"),
                    withDates ? QStringLiteral(", CAST(NULL AS VARCHAR(10)) AS Dates") : QString(),
                    table) +
           (conditions.isEmpty()
                ? QString()
                : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))) +
           QStringLiteral(" ORDER BY p.%1, p.GoodsId").arg(partnerColumn);
}

QString PartnerPriceFirstRowsSql(const db::Dialect& dialect, const QString& table,
                                 const QString& partnerColumn, bool withDates, int rows) {
    // The limit follows the list's ORDER BY, so the rows kept are the first by partner, then
    // goods.
    return PartnerPriceListSql(table, partnerColumn, withDates) + QLatin1Char(' ') +
           dialect.limit(rows);
}

// With orCode the text holds two marks, so the caller must bind two values in a row. The brackets
// keep the OR together when the condition is joined to others with AND.
QString PartnerPriceMatch(const QString& column, bool orCode) {
    return orCode ? QStringLiteral("(p.%1 = ? OR p.%1 = ?)").arg(column)
                  : QStringLiteral("p.%1 = ?").arg(column);
}

// `listSql` must return `partnerColumn` and GoodsId, since the outer ordering uses them. No marks
// are added here, so the values bound for `listSql` keep their order.
QString PartnerPricePrintSql(const db::Dialect& dialect, const QStringList& columns,
                             const QString& listSql, const QString& partnerColumn,
                             const QStringList& absent) {
    QStringList cols;
    // An absent column, matched ignoring case, still appears under its own name as NULL, so the
    // result has every requested column in the requested order.
    for (const QString& c : columns)
        cols << (absent.contains(c, Qt::CaseInsensitive)
                     ? QStringLiteral("NULL AS ") + dialect.identifier(c)
                     : QStringLiteral("q.") + dialect.identifier(c));
    if (cols.isEmpty()) cols << QStringLiteral("q.*");
    // The order is stated again because a subquery's own ORDER BY does not bind the outer result.
    return QStringLiteral("SELECT %1 FROM (%2) q ORDER BY q.%3, q.GoodsId")
        .arg(cols.join(QStringLiteral(", ")), listSql, partnerColumn);
}

QString PurchasePriceLinesSql() {
    return QStringLiteral(
        "SELECT Dates, Supplier, SupplierName, GoodsId, GoodsName, Unit, "
        "Price, Rebate, Factory FROM QueryInDlt ORDER BY Supplier, GoodsId");
}

}  // namespace erp::master
