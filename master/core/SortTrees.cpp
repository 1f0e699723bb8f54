/*
 * Maintains category trees whose table and column names are looked up per module. ReadSortLayout
 * comes first, and its result tells the reading, adding, renaming and deleting functions where to
 * work. The tree is held by ParentKey, and AddSort also builds it into the codes by extending the
 * parent's code with two digits. Item tables carry SortCode and SortName, so a rename has a second
 * step there and SortInUse checks them for a branch.
 */
#include "master/core/SortTrees.h"

#include <QSqlQuery>

#include "frame/core/ModuleTables.h"
#include "frame/core/QueryCondition.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::master {

SortLayout ReadSortLayout(db::Connection& conn, const QString& moduleCode) {
    SortLayout sort;
    // A module without a table leaves this empty, while the two columns below fall back to default
    // names.
    sort.table = ModuleTableCode(conn, moduleCode).value_or(QString());
    sort.keyColumn = TableKeyColumn(conn, sort.table).value_or(QStringLiteral("sKey"));
    sort.nameColumn = TableFirstShownColumn(conn, sort.table).value_or(QStringLiteral("SortName"));
    return sort;
}

QList<SortNode> ReadSortNodes(db::Connection& conn, const SortLayout& sort) {
    const db::Dialect& d = conn.dialect();
    // Ordering by code puts a parent before its children for codes made by AddSort, because the
    // parent's code is a prefix of theirs.
    QSqlQuery q = conn.select(QStringLiteral("SELECT %1, %2, ParentKey FROM %3 ORDER BY %1")
                                  .arg(d.identifier(sort.keyColumn), d.identifier(sort.nameColumn),
                                       d.identifier(sort.table)));
    QList<SortNode> out;
    while (q.next())
        out << SortNode{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                        q.value(2).toString().trimmed()};
    return out;
}

QList<SortNode> ReadSortChildren(db::Connection& conn, const SortLayout& sort,
                                 const QString& parent) {
    const db::Dialect& d = conn.dialect();
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ParentKey = ? ORDER BY %1")
                        .arg(d.identifier(sort.keyColumn), d.identifier(sort.nameColumn),
                             d.identifier(sort.table)),
                    {parent});
    QList<SortNode> out;
    // The parent field stays empty, since the caller already passed it in.
    while (q.next())
        out << SortNode{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), {}};
    return out;
}

QString AddSort(db::Connection& conn, const SortLayout& sort, const QString& parent,
                const QString& name) {
    const db::Dialect& d = conn.dialect();
    // Finding the last code and inserting the next one share one transaction, and a refusal leaves
    // it by exception before the insert.
    return conn.transact([&] {
        // MAX compares texts, which agrees with number order because the two digits are
        // zero-padded. Gaps are not refilled: after "0101" and "0109" under "01" comes "0110". A
        // deleted highest code can be given out again.
        const QString last =
            conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE ParentKey = ?")
                            .arg(d.identifier(sort.keyColumn), d.identifier(sort.table)),
                        {parent})
                .toString()
                .trimmed();
        QString code;
        if (last.isEmpty()) {
            code = parent + QStringLiteral("01");
        } else {
            const int n = last.right(2).toInt();
            // Two digits allow 01 to 99 under one parent, so a last code ending in 99 is refused
            // even when lower numbers are free.
            if (n >= 99) throw SortAddRefused(SortAddRefused::CodesUsedUp);
            code = parent + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        }
        // Starting from an empty root, seven levels take 14 characters and fit; an eighth would
        // need 16 and is refused.
        if (code.size() > 15) throw SortAddRefused(SortAddRefused::TooDeep);
        conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3, ParentKey) VALUES (?, ?, ?)")
                         .arg(d.identifier(sort.table), d.identifier(sort.keyColumn),
                              d.identifier(sort.nameColumn)),
                     {code, name, parent});
        return code;
    });
}

// Only the name changes, so child rows and item codes stay valid; the names copied into items need
// RenameSortInItems.
void RenameSort(db::Connection& conn, const SortLayout& sort, const QString& code,
                const QString& name) {
    const db::Dialect& d = conn.dialect();
    conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                     .arg(d.identifier(sort.table), d.identifier(sort.nameColumn),
                          d.identifier(sort.keyColumn)),
                 {name, code});
}

// Matches the exact code, so items filed under a subcategory keep that subcategory's name.
void RenameSortInItems(db::Connection& conn, const QString& itemTable, const QString& code,
                       const QString& name) {
    conn.execute(QStringLiteral("UPDATE %1 SET SortName = ? WHERE SortCode = ?")
                     .arg(conn.dialect().identifier(itemTable)),
                 {name, code});
}

// Makes no check for items that still use the branch; SortInUse answers that and has to be asked
// beforehand.
void DeleteSortBranch(db::Connection& conn, const SortLayout& sort, const QString& code) {
    const db::Dialect& d = conn.dialect();
    // SortInUse builds its condition with the same inCategory call, so the use test and the delete
    // select codes by one rule.
    const QueryCondition below = QueryCondition::inCategory(sort.keyColumn, code);
    conn.execute(
        QStringLiteral("DELETE FROM %1 WHERE ").arg(d.identifier(sort.table)) + below.sql(d),
        below.values());
}

bool SortInUse(db::Connection& conn, const QString& itemTable, const QString& code) {
    // An item table that yields no columns counts as not using the category, which avoids running
    // the count against a table that is not there.
    if (conn.columnNames(itemTable).isEmpty()) return false;
    const QueryCondition below = QueryCondition::inCategory(QStringLiteral("SortCode"), code);
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ")
                               .arg(conn.dialect().identifier(itemTable)) +
                           below.sql(conn.dialect()),
                       below.values())
               .toInt() > 0;
}

}  // namespace erp::master
