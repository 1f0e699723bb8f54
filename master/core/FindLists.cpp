/*
 * Builds the text of lookup queries: a base select plus optional WHERE and ORDER BY parts, and
 * ready-made conditions to join into them.
 */
#include "master/core/FindLists.h"

namespace erp::master {

QString FindListSql(const QString& baseSelect, const QStringList& conditions,
                    const QString& orderColumn) {
    QString sql = baseSelect;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // COALESCE sorts null and empty values together, and Id settles ties.
    if (!orderColumn.isEmpty())
        sql += QStringLiteral(" ORDER BY COALESCE(%1, ''), Id").arg(orderColumn);
    return sql;
}

// A row whose IsStop is null counts as not stopped.
QString NotStoppedCondition() {
    return QStringLiteral("COALESCE(IsStop, 0) = 0");
}

QString SupplierCondition() {
    return QStringLiteral("IsSupplier = 1");
}

QString ClientCondition() {
    return QStringLiteral("IsClient = 1");
}

QString OtherTypeKindCondition() {
    return QStringLiteral("Type = :Kind");
}

}  // namespace erp::master
