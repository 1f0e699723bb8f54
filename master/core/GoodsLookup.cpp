/*
 * Builds the goods lookup statements around one shared column list, which serves as both the
 * select list and the grouping. The functions only return text; running it and binding its named
 * marks is left to the caller.
 */
#include "master/core/GoodsLookup.h"

#include "platform/db/Dialect.h"

namespace erp::master {

const QStringList& GoodsLookupColumns() {
    static const QStringList columns = {
        QStringLiteral("IsSelect"), QStringLiteral("Id"),        QStringLiteral("Id1"),
        QStringLiteral("Name"),     QStringLiteral("Model"),     QStringLiteral("Standard"),
        QStringLiteral("Unit"),     QStringLiteral("Sortcode"),  QStringLiteral("Factory"),
        QStringLiteral("Package"),  QStringLiteral("Positions"), QStringLiteral("SortName"),
        QStringLiteral("Supplier"), QStringLiteral("PY"),        QStringLiteral("WB"),
        QStringLiteral("WBH")};
    return columns;
}

QString GoodsLookupBaseSql() {
    return QStringLiteral("SELECT %1 FROM QueryGoods")
        .arg(GoodsLookupColumns().join(QStringLiteral(", ")));
}

// At least one condition is needed, because WHERE is written even when the list is empty.
QString GoodsLookupSql(const db::Dialect& dialect, const QStringList& conditions,
                       const QString& orderColumn) {
    const QString columns = GoodsLookupColumns().join(QStringLiteral(", "));
    // Grouping by every selected column folds identical view rows into one. The limit comes after
    // the ordering, so it keeps the first rows in that order.
    return QStringLiteral(
               "SELECT %1 FROM QueryGoods WHERE %2 GROUP BY %1 ORDER BY COALESCE(%3, ''), Id%4")
        .arg(columns, conditions.join(QStringLiteral(" AND ")), orderColumn,
             dialect.limit(kGoodsLookupLimit));
}

QString GoodsLookupWithStockSql(const db::Dialect& dialect, const QStringList& conditions,
                                const QString& orderColumn, bool oneStorage) {
    // The same columns in two spellings: bare for the subquery on QueryGoods, and with "g." for
    // the outer select, where GoodsStock is joined in.
    QStringList inner, outer;
    for (const QString& c : GoodsLookupColumns()) {
        inner << c;
        outer << QStringLiteral("g.") + c;
    }
    // The storage test belongs to the join's ON part. In a WHERE it would drop goods without stock
    // in that storage, which now stay with a Quantity of 0.
    const QString storage = oneStorage ? QStringLiteral(" AND s.StorageNo = :Storage") : QString();
    // Goods rows are made distinct before the join. Otherwise two identical view rows would each
    // meet a stock of 5 and the sum would be 10.
    return QStringLiteral(
               "SELECT %1, COALESCE(SUM(s.Quantity), 0) AS Quantity FROM "
               "(SELECT %2 FROM QueryGoods WHERE %3 GROUP BY %2) g "
               "LEFT JOIN GoodsStock s ON s.GoodsId = g.Id%4 "
               "GROUP BY %1 ORDER BY COALESCE(g.%5, ''), g.Id%6")
        .arg(outer.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
             conditions.join(QStringLiteral(" AND ")), storage, orderColumn,
             dialect.limit(kGoodsLookupLimit));
}

QString GoodsStockByStorageSql() {
    // Stock whose StorageNo has no Storage row is kept under a null name, and storages that share
    // a name are summed together.
    return QStringLiteral(
        "SELECT s.GoodsId, t.Name AS StorageName, SUM(s.Quantity) AS Quantity FROM GoodsStock s "
        "LEFT JOIN Storage t ON t.Id = s.StorageNo WHERE s.GoodsId = :GoodsId "
        "GROUP BY s.GoodsId, t.Name ORDER BY t.Name");
}

}  // namespace erp::master
