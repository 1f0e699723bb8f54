/*
 * Reads a table's TableStructure rows in AutoId order and folds them in memory into one entry per
 * column code.
 */
#include "master/core/FindColumns.h"

#include <QSqlQuery>

#include "platform/db/Connection.h"

namespace erp::master {

QList<FindColumn> ReadFindColumns(db::Connection& conn, const QString& table,
                                  const QString& useCode) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsType, UseCode FROM TableStructure "
                       "WHERE TableCode = ? AND ColumnsType IS NOT NULL AND ColumnsType <> '' "
                       "ORDER BY AutoId"),
        {table});
    QList<FindColumn> columns;
    while (q.next()) {
        FindColumn c{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                     q.value(2).toString().trimmed()};
        if (c.ColumnsCode.isEmpty()) continue;
        // A matching kind takes the constant's own spelling, so "edit" is returned as "Edit".
        for (const QString& kind : {kFindCondEdit, kFindCondCombo, kFindCondSpeed})
            if (c.ColumnsType.compare(kind, Qt::CaseInsensitive) == 0) c.ColumnsType = kind;
        // This comes before the merge, so a user's own row with a blank title puts the code in
        // place of an earlier title.
        if (c.ColumnsName.isEmpty()) c.ColumnsName = c.ColumnsCode;
        const bool own = q.value(3).toString().trimmed() == useCode;
        bool seen = false;
        // The first row of a code fixes its place and editor kind. A later row changes the title
        // alone, and only when it is the user's own.
        for (FindColumn& have : columns)
            if (have.ColumnsCode.compare(c.ColumnsCode, Qt::CaseInsensitive) == 0) {
                seen = true;
                if (own) have.ColumnsName = c.ColumnsName;
            }
        if (!seen) columns << c;
    }
    return columns;
}

}  // namespace erp::master
