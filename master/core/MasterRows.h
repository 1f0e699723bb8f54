#pragma once

// Plain statements on one row of a master table that the list and edit
// windows share: chosen values of a row found by its key, the delete of a row
// by its key, and the names of a table for a choice list. Table and column
// names come from the metadata and reach SQL as checked identifiers.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace erp::db {
class Connection;
class Dialect;
}  // namespace erp::db

namespace erp::master {

// The values of `columns` of the row of `table` whose `keyColumn` is `key`,
// in the order of `columns`; empty when there is no such row.
QVariantList ReadRowValues(db::Connection& conn, const QString& table, const QStringList& columns,
                           const QString& keyColumn, const QVariant& key);

// Deletes the rows of `table` whose `keyColumn` is `key` (inside the caller's
// transaction); the rows that go with them are the caller's (MasterRefs.h).
void DeleteKeyedRow(db::Connection& conn, const QString& table, const QString& keyColumn,
                    const QString& key);

// Every Name of `table` in the order of its Id, trimmed.
QStringList ReadNamesById(db::Connection& conn, const QString& table);

// The rows of a list window over `table` (every column but pictures, see
// schema::listSelect) meeting `where` (a condition with '?' marks bound by
// the caller; empty: all), ordered by `orderColumn` (empty: unordered), the
// first `limit` rows when above 0.
QString MasterListSql(const db::Dialect& dialect, const QString& table, const QString& where,
                      const QString& orderColumn, int limit = 0);

// The partners (every column of Client) meeting `where` ('?' marks; empty:
// all), in the server's order.
QString PartnerListSql(const QString& where);

// Every row of the master table `table`, unordered.
QString AllRowsSql(const QString& table);
// Every row of `table` by Id: the rows an edit dialog moves through.
QString RowsByIdSql(const QString& table);
// The first `rows` rows of `table` by Id.
QString FirstRowsByIdSql(const db::Dialect& dialect, const QString& table, int rows);
// The row of `table` whose Id is :Id.
QString RowByIdSql(const QString& table);

}  // namespace erp::master
