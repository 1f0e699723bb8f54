#include "master/core/MasterRows.h"

#include <QSqlQuery>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::master {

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
    for (int i = 0; i < columns.size(); ++i) out << q.value(i);
    return out;
}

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

}  // namespace erp::master
