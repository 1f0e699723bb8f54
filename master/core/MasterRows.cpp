/*
 * Reads and deletes master rows by key, and builds the SELECT texts that list and edit windows run
 * themselves. The first three functions execute on the given connection, quote table and column
 * names through its dialect and bind the key as a value. The remaining ones only return text, so
 * binding the marks in it is left to whoever runs it. Nothing here opens a transaction.
 */
#include "master/core/MasterRows.h"

#include <QSqlQuery>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "schema/SchemaColumns.h"

namespace erp::master {

// Needs at least one column, since the select list is built from `columns` alone. Should several
// rows share the key, only the first one returned is read.
QVariantList ReadRowValues(db::Connection& conn, const QString& table, const QStringList& columns,
                           const QString& keyColumn, const QVariant& key) {
    const db::Dialect& d = conn.dialect();
    QStringList cols;
    for (const QString& c : columns) cols << d.identifier(c);
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(cols.join(QStringLiteral(", ")), d.identifier(table), d.identifier(keyColumn)),
        {key});
    QVariantList out;
    if (!q.next()) return out;
    // The select list was built in the order of `columns`, so result position i is the value of
    // columns[i].
    for (int i = 0; i < columns.size(); ++i) out << q.value(i);
    return out;
}

// No count is handed back, so a key that matches nothing passes silently.
void DeleteKeyedRow(db::Connection& conn, const QString& table, const QString& keyColumn,
                    const QString& key) {
    const db::Dialect& d = conn.dialect();
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                     .arg(d.identifier(table), d.identifier(keyColumn)),
                 {key});
}

QStringList ReadNamesById(db::Connection& conn, const QString& table) {
    const db::Dialect& d = conn.dialect();
    QSqlQuery q = conn.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(d.identifier(QStringLiteral("Name")), d.identifier(table),
                                       d.identifier(QStringLiteral("Id"))));
    QStringList out;
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
}

// `where` and `orderColumn` enter the text as given, so they must already be valid SQL; a limit of
// 0 or below adds no limit.
QString MasterListSql(const db::Dialect& dialect, const QString& table, const QString& where,
                      const QString& orderColumn, int limit) {
    QString sql = schema::listSelect(dialect, table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderColumn.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderColumn;
    if (limit > 0) sql += dialect.limit(limit);
    return sql;
}

QString PartnerListSql(const QString& where) {
    return QStringLiteral("SELECT * FROM Client") +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
}

QString AllRowsSql(const QString& table) {
    return QStringLiteral("SELECT * FROM %1").arg(table);
}

QString RowsByIdSql(const QString& table) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table);
}

QString FirstRowsByIdSql(const db::Dialect& dialect, const QString& table, int rows) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY Id %2").arg(table, dialect.limit(rows));
}

// Uses a named mark, unlike the '?' marks elsewhere here, so the value is bound by the name :Id.
QString RowByIdSql(const QString& table) {
    return QStringLiteral("SELECT * FROM %1 WHERE Id = :Id").arg(table);
}

}  // namespace erp::master
