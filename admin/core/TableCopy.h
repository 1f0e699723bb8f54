#pragma once

// Copying the rows of a table from one account-set database into another,
// column by column where the names agree (without regard to letter case).
// The year closing and the data upgrade fill their destination so.
//
// Headless: Qt Core and Sql only.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace erp::db {
class Connection;
}

namespace erp::admin {

// The tables whose Id column is the visible code (copied like any other
// column); in every other table Id is an identity the destination assigns.
const QStringList& CodeTables();

struct TableCopyRule {
    QString source;       // table read from the source
    QString destination;  // table written (empty: the same name)
    // Columns never copied (compared without regard to case).
    QStringList skipColumns;
    // Empty the destination table first.
    bool replace = true;
};

// Reads the rows of a source table: calls `row` with the values of
// `columns` (in that order), row after row.
using RowReader = std::function<void(const QStringList& columns,
                                     const std::function<void(const QVariantList&)>& row)>;

// The rows of `table` on `from`.
RowReader TableRows(db::Connection& from, const QString& table);

// Copies the rows; returns how many. The destination's statements run on
// its connection (inside the caller's transaction, when one is open). A
// column missing on either side is left out; a destination column missing
// in the source keeps its default. `rowDone` (optional) is called every 1000
// rows with the count so far; an exception from it aborts the copy.
int CopyTableRows(db::Connection& from, db::Connection& to, const TableCopyRule& rule,
                  const std::function<void(int)>& rowDone = {});
// The same from a source of any kind, whose table `rule.source` has the
// columns `sourceColumns` and whose rows `read` gives.
int CopyRows(const QStringList& sourceColumns, const RowReader& read, db::Connection& to,
             const TableCopyRule& rule, const std::function<void(int)>& rowDone = {});

// The columns of the identity kind a copy leaves out for `table`: "autoid",
// "LogId", and "Id" unless the table is a code table.
QStringList IdentityColumnsToSkip(const QString& table, bool skipLogId = false);

}  // namespace erp::admin
