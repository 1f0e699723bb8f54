/*
 * Turns a user's stored column layout into the columns of a printed list and the SELECT that fills
 * them. ReadListPrintColumns queries TableStructure and settles a distinct title for each column
 * it returns; ListPrintSql takes that list and returns statement text without running it. Nothing
 * is kept between calls, and the list's order becomes the order of the selected columns.
 */
#include "master/core/ListPrintColumns.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "schema/Schema.h"

namespace erp::master {

namespace {

bool listPrintTitleUsable(const QString& title) {
    if (title.isEmpty()) return false;
    for (QChar c : title)
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('.') ||
            c == QLatin1Char('|') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

}  // namespace

QList<ListPrintColumn> ReadListPrintColumns(db::Connection& conn, const QString& tableCode,
                                            const QString& useCode) {
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsNameb, "
                                   "ColumnsLength FROM TableStructure WHERE TableCode = ? "
                                   "AND UseCode = ? AND IsVisible = 1 ORDER BY TableOrder"),
                    {tableCode, useCode});
    QList<ListPrintColumn> out;
    QSet<QString> taken;
    while (q.next()) {
        ListPrintColumn c;
        c.code = q.value(0).toString().trimmed();
        if (c.code.isEmpty()) continue;
        // Value 2 is ColumnsNameb and value 1 ColumnsName; the title stays empty when neither is
        // usable.
        for (int i : {2, 1}) {
            const QString t = q.value(i).toString().trimmed();
            if (listPrintTitleUsable(t)) {
                c.title = t;
                break;
            }
        }
        // Titles are compared without case: when codes Unit and Spec are both titled "Name", the
        // first keeps it and Spec prints under its code.
        if (c.title.isEmpty() || taken.contains(c.title.toLower())) c.title = c.code;
        if (taken.contains(c.title.toLower())) continue;  // the same column twice
        taken.insert(c.title.toLower());
        c.width = q.value(3).toInt();
        out << c;
    }
    return out;
}

QString ListPrintSql(const db::Dialect& dialect, const QList<ListPrintColumn>& columns,
                     const QString& tableCode, const QString& where, const QString& keyField,
                     int limit) {
    QStringList cols;
    for (const ListPrintColumn& c : columns) cols << dialect.identifier(c.code);
    if (cols.isEmpty()) cols << QStringLiteral("*");
    // Both values go into one arg call, so a "%2" inside a column name is not taken for the
    // placeholder.
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(cols.join(QStringLiteral(", ")), dialect.identifier(tableCode));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    // A table without a row number prints in the order of its key.
    const schema::Table* table = schema::Schema::accountSet().findTable(tableCode);
    // A table the schema does not know is ordered by Id, as is one given no keyField.
    const bool byId = !table || table->column(QStringLiteral("Id")) || keyField.isEmpty();
    sql +=
        QStringLiteral(" ORDER BY ") + (byId ? QStringLiteral("Id") : dialect.identifier(keyField));
    if (limit > 0) sql += dialect.limit(limit);
    return sql;
}

}  // namespace erp::master
