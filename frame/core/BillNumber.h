#pragma once

// Document numbers of the goods and money documents: the two-letter prefix
// of the document kind, the business date as yymmdd and a three-digit daily
// sequence, e.g. "JH261214004" (11 characters).
//
// A number is taken inside the save transaction that inserts the document:
// the day's range of the kind is locked until that transaction ends (SQLite:
// the write transaction holds the database; PostgreSQL: a transaction-level
// advisory lock on the table, prefix and day), so two workstations saving the
// same kind on the same business date never get the same number. A unique
// index on the number column of each document table backs the rule.

#include <QDate>
#include <QString>

#include "platform/Refusal.h"

namespace erp::db {
class Connection;
}

namespace erp {

// The name of the document kind whose master table is `table`, as the
// refusals name it: the caption of its window ("采购入仓单"), else its name
// in BillType, else the table.
QString BillKindName(db::Connection& conn, const QString& table);

// The prefix of the document kind: `BillType` of the `BillType` row whose
// `BillCode` equals masterTable exactly. No such row (or a prefix that is not
// two characters) raises Refusal.
QString BillPrefix(db::Connection& conn, const QString& masterTable);

// The next number of `prefix` on `businessDate` in table.column: the day's
// highest number + 1, or "001". Must run inside a transaction; locks the day's
// range of the kind until it ends. Refuses with Refusal when the day
// already holds number 999.
QString NextBillNo(db::Connection& conn, const QString& table, const QString& column,
                   const QString& prefix, const QDate& businessDate);

// Both steps for a document of masterTable, numbered in numberColumn
// ("BillNo" for goods documents, "FundBillNo" for money documents), on the
// business date.
QString AllocateBillNo(db::Connection& conn, const QString& masterTable,
                       const QString& numberColumn, const QDate& businessDate);

}  // namespace erp
