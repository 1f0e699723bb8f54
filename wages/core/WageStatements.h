#pragma once

// The statements the wage and piece-work windows open on their datasets: the
// lists with their order, the row an edit dialog opens, the lines of a wage
// table, the piece-work entries and prices a find selects, and the lookups of
// the piece-work codes. Table and column names are the windows' fixed ones;
// values go in as parameters (the marks of a condition, ":key", ":TableId",
// ":p0"), never as text.
//
// Headless: Qt Core only.

#include <QString>

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp {
class QueryCondition;
}

namespace erp::wages {

// Every row of `table` ordered by `orderColumn`.
QString WageListSql(const QString& table, const QString& orderColumn);
// The row of `table` whose `keyColumn` is :key; with no key column, no row
// (the columns of a row to add).
QString WageEditRowSql(const QString& table, const QString& keyColumn);

// The wage tables, newest first; the table picker's list in the order the
// database gives it (cTableId, Dates, ClerkId).
QString WageTablesSql();
QString WageTablePickSql();
// The wage items with their titles, use, kind, width and order, as the
// structure dialog edits them.
QString WageItemsEditSql();
// The lines of wage table :TableId in entry order: Id, cTableId, ClerkId,
// ClerkName, the member of staff's Department and the 25 amount columns.
QString WageTableLinesSql();
// The account set's row of report titles.
QString WageReportTitleSql();

// The piece-work entries of one wage table (its code the first '?' mark)
// with the product, procedure and trade names, those meeting `condition` when
// it is set (its values follow), by Id.
QString PieceEntriesSql(const db::Dialect& dialect, const QueryCondition& condition);
// The same entries from the view QuerySalaPie for printing: the table's code
// is :p0, the condition's marks are named with `paramPrefix`.
QString PieceEntriesPrintSql(const db::Dialect& dialect, const QueryCondition& condition,
                             const QString& paramPrefix);

// The piece prices meeting `condition` (none: all), by Id; its values are
// condition.values().
QString WorkPricesSql(const db::Dialect& dialect, const QueryCondition& condition);
// The lookup list of a piece-work code table ("WorkGoods", "WorkSort",
// "WorkProc") with its code as Id and its name as Name (WorkGoods: also
// Remarks); empty for another table.
QString WorkCodeLookupSql(const QString& table);

}  // namespace erp::wages
