/*
 * Builds the text of the shortage query and its parameter values, and runs only the yes/no probe
 * itself. ShortageSql starts from the rows with a positive shortage, narrows them by category and
 * search text, then fixes the order; the caller must bind the filled map to the returned text. The
 * list and the probe share one column and one threshold, so the probe answers for the unfiltered
 * list.
 */
#include "trade/core/ShortageList.h"

#include <QSqlQuery>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp {

namespace {

// The shortage as the stock view defines it (schema/QueryViews.cpp).
const QString kShortage = QStringLiteral("OverQty");

}  // namespace

QString ShortageModeColumn(int mode) {
    switch (mode) {
        case 1:
            return QStringLiteral("SortName");
        case 2:
            return QStringLiteral("Factory");
        case 3:
            return QStringLiteral("Id1");
        case 4:
            return QStringLiteral("Supplier");
        default:
            return QStringLiteral("GoodsId");
    }
}

// Values are added to `params` under names without the colon, and only for conditions that went
// into the text. The map is not cleared first, so entries from an earlier call stay in it.
QString ShortageSql(const ShortageFilter& f, QVariantMap& params) {
    QString sql =
        QStringLiteral(
            "SELECT IsSelect, GoodsId, GoodsName, Model, Standard, Unit, Unit1, QtyRate, "
            "Quantity AS StockQty, SortCode, SortName, Factory, Positions, Id1, Supplier, "
            "StorageNo, StorageName, MinQuantity, OrdInQty AS OrdInqty, OrdOutQty AS OrdOutqty, "
            "%1 AS OverQty FROM QueryStock WHERE %1 > 0")
            .arg(kShortage);
    // Category codes are matched by prefix: "01" becomes "01%" and finds "01" as well as "0102". A
    // filter of blanks counts as empty.
    if (!f.category.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND SortCode LIKE :Category ESCAPE '\\'");
        params.insert(QStringLiteral("Category"),
                      db::Dialect::escapeLike(f.category.trimmed()) + QStringLiteral("%"));
    }
    const QString& t = f.text;
    // Not trimmed, unlike the category: a single space is a search of its own.
    if (!t.isEmpty()) {
        // The typed text is matched as it stands: "%" and "_" are characters.
        const QString escaped = db::Dialect::escapeLike(t);
        const QString contains = QStringLiteral("%") + escaped + QStringLiteral("%");
        const QString begins = escaped + QStringLiteral("%");
        switch (f.mode) {
            case 1:
                sql += QStringLiteral(" AND (SortName LIKE :Text ESCAPE '\\')");
                params.insert(QStringLiteral("Text"), contains);
                break;
            case 2:
                sql += QStringLiteral(" AND (Factory LIKE :Text ESCAPE '\\')");
                params.insert(QStringLiteral("Text"), contains);
                break;
            case 3:
                sql += QStringLiteral(" AND (Id1 LIKE :Text ESCAPE '\\')");
                params.insert(QStringLiteral("Text"), begins);
                break;
            case 4:
                sql += QStringLiteral(" AND (Supplier LIKE :Text ESCAPE '\\')");
                params.insert(QStringLiteral("Text"), begins);
                break;
            default:
                // Any mode outside 1 to 4 lands here, as in ShortageModeColumn. Both conditions
                // share one :Text, so one entry in the map serves them.
                sql += QStringLiteral(
                    " AND (GoodsId LIKE :Text ESCAPE '\\' OR GoodsName LIKE :Text ESCAPE '\\')");
                params.insert(QStringLiteral("Text"), contains);
                break;
        }
    }
    // A column name cannot be bound as a parameter, so the wish is looked up here and the list's
    // own spelling goes into the text: "sortname" gives SortName, an unknown name leaves GoodsId.
    static const QStringList columns{
        QStringLiteral("GoodsId"),   QStringLiteral("GoodsName"),   QStringLiteral("SortName"),
        QStringLiteral("Factory"),   QStringLiteral("Id1"),         QStringLiteral("Supplier"),
        QStringLiteral("StorageNo"), QStringLiteral("StorageName"), QStringLiteral("OverQty")};
    QString order = QStringLiteral("GoodsId");
    for (const QString& c : columns)
        if (c.compare(f.orderBy, Qt::CaseInsensitive) == 0) order = c;
    // Goods and warehouse break ties, so rows of the same supplier or category keep a stable
    // order.
    sql += QStringLiteral(" ORDER BY %1, GoodsId, StorageNo").arg(order);
    return sql;
}

bool AnyShortage(db::Connection& conn) {
    return conn
        .select(QStringLiteral("SELECT 1 FROM QueryStock WHERE %1 > 0").arg(kShortage) +
                conn.dialect().limit(1))
        .next();
}

}  // namespace erp
