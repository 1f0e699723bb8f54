/*
 * Reads and updates the layout metadata in ModuleTable and TableStructure. The reads that return a
 * column or table code share one helper, which takes the first row and trims it, so a query that
 * may match several rows needs its own ORDER BY. The grid's stored order written here is the order
 * the first shown column is later picked by.
 */
#include "frame/core/ModuleTables.h"

#include <QSqlQuery>

#include "platform/db/Connection.h"

namespace erp {

namespace {

// The first row's first value of a layout read, trimmed; nullopt without a row.
std::optional<QString> firstTrimmed(db::Connection& conn, const QString& sql,
                                    const QVariantList& params) {
    QSqlQuery q = conn.select(sql, params);
    // A missing row gives nullopt, but a row with a NULL or blank value gives an empty string.
    // Callers have to tell the two apart.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString().trimmed();
}

}  // namespace

std::optional<QString> ModuleTableCode(db::Connection& conn, const QString& moduleCode) {
    return firstTrimmed(conn,
                        QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = ?"),
                        {moduleCode});
}

int StoredFindMode(db::Connection& conn, const QString& moduleCode) {
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT OrderNo FROM ModuleTable WHERE ModuleCode = ?"), {moduleCode});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

void StoreFindMode(db::Connection& conn, const QString& moduleCode, int mode) {
    // A plain UPDATE: for a module without a row nothing is stored, and the next StoredFindMode
    // still returns 0.
    conn.execute(QStringLiteral("UPDATE ModuleTable SET OrderNo = ? WHERE ModuleCode = ?"),
                 {mode, moduleCode});
}

std::optional<QString> TableKeyColumn(db::Connection& conn, const QString& tableCode) {
    return firstTrimmed(conn,
                        QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE "
                                       "TableCode = ? AND IsKey = 1"),
                        {tableCode});
}

std::optional<QString> TableFirstShownColumn(db::Connection& conn, const QString& tableCode) {
    return firstTrimmed(conn,
                        QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE "
                                       "TableCode = ? AND IsVisible = 1 ORDER BY TableOrder"),
                        {tableCode});
}

void SaveColumnPlaces(db::Connection& conn, const QString& tableCode, const QString& useCode,
                      const QList<ColumnPlace>& columns) {
    conn.transact([&] {
        // Positions follow the list, so the third entry (i = 2) gets TableOrder 3. Columns absent
        // from the list keep their old width and order.
        for (int i = 0; i < columns.size(); ++i)
            conn.execute(
                QStringLiteral("UPDATE TableStructure SET ColumnsLength = ?, TableOrder = ? "
                               "WHERE TableCode = ? AND UseCode = ? AND ColumnsCode = ?"),
                {columns[i].width, i + 1, tableCode, useCode, columns[i].code});
    });
}

}  // namespace erp
