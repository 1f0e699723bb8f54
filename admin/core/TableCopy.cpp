/*
 * Streams rows from a source into a destination table by callback. CopyRows works out the columns
 * both sides share and hands them to a RowReader, which calls back once per row with the values
 * for a RowInserter. CopyTableRows is the case where the source is another connection, read
 * through TableRows. The column list ties the two sides together: a reader has to deliver its
 * values in exactly that order.
 */
#include "admin/core/TableCopy.h"

#include <QSqlQuery>
#include <QVariantList>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/RowInserter.h"

namespace erp::admin {

const QStringList& CodeTables() {
    static const QStringList tables = {
        QStringLiteral("AccountSet"), QStringLiteral("BriefSet"),  QStringLiteral("Client"),
        QStringLiteral("Department"), QStringLiteral("Fare"),      QStringLiteral("FirstAccount"),
        QStringLiteral("Goods"),      QStringLiteral("MoneySort"), QStringLiteral("Operationer"),
        QStringLiteral("PayMode"),    QStringLiteral("Storage"),   QStringLiteral("supplier"),
        QStringLiteral("FixMatData"), QStringLiteral("OtherType"), QStringLiteral("FirstFixMat"),
        QStringLiteral("WorkSort")};
    return tables;
}

QStringList IdentityColumnsToSkip(const QString& table, bool skipLogId) {
    // For "Goods", a code table, the result is autoid alone; for "ClientSort" it is autoid and Id.
    QStringList skip{QStringLiteral("autoid")};
    if (skipLogId) skip << QStringLiteral("LogId");
    if (!CodeTables().contains(table, Qt::CaseInsensitive)) skip << QStringLiteral("Id");
    return skip;
}

RowReader TableRows(db::Connection& from, const QString& table) {
    // The connection is captured by reference and the table name by value, so `from` must outlive
    // the returned reader while the name may be a temporary.
    return [&from, table](const QStringList& columns,
                          const std::function<void(const QVariantList&)>& row) {
        const db::Dialect& src = from.dialect();
        QStringList names;
        for (const QString& c : columns) names << src.identifier(c);
        QSqlQuery q =
            from.select(QStringLiteral("SELECT %1 FROM %2")
                            .arg(names.join(QStringLiteral(", ")), src.identifier(table)));
        QVariantList values;
        values.reserve(columns.size());
        while (q.next()) {
            // One list is reused for the rows, so a callback that keeps values after it returns
            // needs its own copy.
            values.clear();
            for (int i = 0; i < columns.size(); ++i) values << q.value(i);
            row(values);
        }
    };
}

int CopyTableRows(db::Connection& from, db::Connection& to, const TableCopyRule& rule,
                  const std::function<void(int)>& rowDone) {
    return CopyRows(from.columnNames(rule.source), TableRows(from, rule.source), to, rule, rowDone);
}

int CopyRows(const QStringList& sourceColumns, const RowReader& read, db::Connection& to,
             const TableCopyRule& rule, const std::function<void(int)>& rowDone) {
    const QString destination = rule.destination.isEmpty() ? rule.source : rule.destination;
    const QStringList target = to.columnNames(destination);
    QStringList columns;
    for (const QString& c : sourceColumns) {
        if (rule.skipColumns.contains(c, Qt::CaseInsensitive)) continue;
        if (!target.contains(c, Qt::CaseInsensitive)) continue;
        columns << c;
    }
    const db::Dialect& dst = to.dialect();
    // Runs before the test for shared columns: with `replace` set, a destination that has no
    // column in common with the source is still emptied, and the result is 0.
    if (rule.replace) to.execute(QStringLiteral("DELETE FROM %1").arg(dst.identifier(destination)));
    if (columns.isEmpty()) return 0;
    db::RowInserter insert(to, destination, columns);
    int rows = 0;
    read(columns, [&](const QVariantList& values) {
        insert.add(values);
        // The increment stands left of && so that rows are counted without a rowDone too. The
        // flush comes before the callback, so the rows it reports have already been sent. For 2500
        // rows it is called with 1000 and 2000, and the flush after the read sends the last 500.
        if (++rows % 1000 == 0 && rowDone) {
            insert.flush();
            rowDone(rows);
        }
    });
    insert.flush();
    return rows;
}

}  // namespace erp::admin
