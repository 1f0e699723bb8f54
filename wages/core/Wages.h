#pragma once

// Wages, headless: the wage items (SalaStru), the lines of a wage table with
// their totals, the procedure StkSalaCal that proposes a new table's lines,
// the wage tables themselves (create, re-date, delete, closed test), the save
// of a table's lines, the statements of the wage printouts, and the piece-work
// price proposal and amount.
//
// Every write runs in one transaction on the caller's connection and takes
// the shared side of the closing lock first (frame/core/MonthGuard.h), so a
// month closing never lands between the test of a table's mark and the write.
// A refused write raises Refusal with the message the user sees.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

#include "platform/db/RowStamp.h"

namespace erp::db {
class Connection;
class DataSet;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp::wages {

// ---- wage items

// The 28 columns a wage item may stand for, in their default order: the
// employee (ClerkId, ClerkName, Department), the basic and piece pay, the ten
// additions, the ten deductions and the three totals.
const QStringList& WageItemFields();
// True when `field` is one of them (letter case ignored).
bool IsWageItemField(const QString& field);
// The 22 amounts the totals add up: SalaBasic, SalaPiece, I1..I10, D1..D10.
const QStringList& WageAmountFields();
// The 25 amount columns of a line: the 22 amounts and GzT1, GzT2, GzT3.
const QStringList& WageLineAmountColumns();

struct WageItem {
    QString FieldName;
    QString TitleName;
    int ColOrder = 0;
    bool IsVisible = true;
    int ColLen = 0;
    QString ColType;
    QString ColProp;
    db::RowStamp Stamp;  // as read with the row (ReadWageItems)
};

// The items ordered by ColOrder (then FieldName); only those in use when
// `inUseOnly`. Rows whose FieldName is not an item column are left out.
QList<WageItem> ReadWageItems(db::Connection& conn, bool inUseOnly = false);

// Stores what the item dialog changed, in one transaction: each item of
// `edited` whose title, use, width or order differs from the same item
// (FieldName) in `read` is written under the stamp read with it; another
// workstation's change of that item since (or its row gone) refuses the
// whole (db::RowChanged) and nothing is written. An item left as read is not
// written. Only the 28 item columns are written. Then every addition ("增项")
// or deduction ("减项") out of use as now stored is taken out of every line of
// every table: its column becomes 0, GzT1 and GzT3 (an addition) lose its
// former amount, GzT2 loses it and GzT3 gains it (a deduction); so an item put
// back into use starts from 0. A wage table whose lines that changes is
// stamped as changed (a window holding its lines as they were is refused).
void SaveWageItems(db::Connection& conn, const QList<WageItem>& read,
                   const QList<WageItem>& edited);

// ---- a line's totals

struct WageTotals {
    double GzT1 = 0;  // SalaBasic + SalaPiece + I1 .. I10
    double GzT2 = 0;  // D1 .. D10
    double GzT3 = 0;  // GzT1 - GzT2
};
// Each value rounded to four decimals.
double RoundAmount(double value);
WageTotals ComputeWageTotals(const QHash<QString, double>& amounts);

// The current record of `ds` (in edit or insert state): every null amount
// becomes 0 and the three totals are set.
void RecomputeWageLine(db::DataSet& ds);

// ---- StkSalaCal

// The employees to be paid in the wage table `TableId`: everyone with a
// basic-pay row or with piece-work entries in the table, except those whose
// basic pay is marked "停发"; ordered by ClerkId. Columns:
//   ClerkId    the employee's code
//   ClerkName  his name in the staff list (else as written in his basic pay
//              or piece-work entries)
//   BasicPay   his SalaBasic.BasicPay, 0 without a row
//   Psum       the sum of his SalaPie.Psum in the table, 0 without entries
std::unique_ptr<db::SqlQuery> StkSalaCal(db::Connection& conn, const QString& TableId);

// ---- wage tables

QString WageTableClosedModifyMessage();  // "工资表已经月结,不能修改!"
QString WageTableClosedDeleteMessage();  // "工资表已经月结,不能删除!"
QString WageDuplicateClerkMessage();     // "该员工已重复！请重新录入"
QString WageTableDuplicateMessage();     // "该工资表已重复！请重新录入"

bool WageTableExists(db::Connection& conn, const QString& tableId);
// Confirms = 1 (its month was closed).
bool IsWageTableClosed(db::Connection& conn, const QString& tableId);
// The table's date (invalid when there is no such table).
QDate WageTableDate(db::Connection& conn, const QString& tableId);

// A new table dated `date`, created by `userName`. Refused: an empty or taken
// name; a missing or impossible date ("您输入的日期不合法"); a date in a
// closed month.
void CreateWageTable(db::Connection& conn, const QString& tableId, const QDate& date,
                     const QString& userName);
// A new date for an open table. Refused: a closed table; a missing or
// impossible date, stored or new; a date in a closed month; a table changed
// or deleted on another workstation since `read` was read with it.
void RedateWageTable(db::Connection& conn, const QString& tableId, const QDate& date,
                     const db::RowStamp& read);
// Deletes the table with its lines in one transaction; its piece-work
// entries (SalaPie) stay. Refused: a closed table; one without a real date; a
// table changed or deleted on another workstation since `read` was read with it.
void DeleteWageTable(db::Connection& conn, const QString& tableId, const db::RowStamp& read);
// The change stamp of the table as stored now (read before its lines).
db::RowStamp WageTableStamp(db::Connection& conn, const QString& tableId);

// ---- saving a table's lines

// One line as the entry window holds it. `id` is the stored row's Id (0 for
// a line not stored yet); `values` holds ClerkId, ClerkName and the 25 amounts.
struct WageLine {
    qint64 id = 0;
    QHash<QString, QVariant> values;
};

// Writes what changed in the table's lines, in one transaction: the lines
// whose ids are in `deletedIds` go, stored lines are updated, new ones are
// inserted (each line's totals are recomputed first; null amounts are 0; a
// line without an employee is stored with an empty code).
// Refused: a closed table (or one dated in a closed month), one employee
// twice in the table (also against lines another
// workstation stored meanwhile), a table whose lines another workstation
// saved (or which it deleted) since `read` was read with them. Returns the
// ids of the new lines, in order.
QList<qint64> SaveWageLines(db::Connection& conn, const QString& tableId,
                            const QList<WageLine>& lines, const QList<qint64>& deletedIds,
                            const db::RowStamp& read);

// ---- printing

// A print statement with its bound values, the titles of its wage items by
// their fixed names (as the user typed them) and the column each item has in
// the statement.
struct WagePrintQuery {
    QString sql;
    QVariantList params;
    QStringList fields;               // the statement's columns, in order
    QHash<QString, QString> titles;   // item field -> title
    QHash<QString, QString> columns;  // item field -> its column in the statement
};

// The print data of a wage table. By employee: for each item in use except
// ClerkName and Department, its column of the line under the item's title;
// then "员工姓名" (the staff name), "部门" (his department) and "工资表名";
// lines ordered by ClerkId. By department (QuerySalaDept): the items in use
// except ClerkId, ClerkName and Department, then "部门" and "工资表名", in
// the view's order.
// `department` (not empty) limits the rows to that department, as typed. An item whose
// title cannot be a column of its own (empty, too long for a column name,
// holding a double quote, or the name of another column or item) is under its
// fixed name.
WagePrintQuery BuildWagePrintQuery(db::Connection& conn, const QString& tableId, bool byDepartment,
                                   const QString& department);

// The grid rows of the print window: by employee every line of the table with
// the staff name and department; by department the sums of the 25 amounts per
// department (ClerkId and ClerkName empty); either in the database's order.
WagePrintQuery BuildWageGridQuery(const QString& tableId, bool byDepartment,
                                  const QString& department);

// ---- piece work

QString PieceTableClosedMessage();        // "工资表已经月结,不能修改!"
QString PieceTableClosedDeleteMessage();  // "工资表已经月结,不能删除数据!"

// The price of the newest WorkPrice row of the product, procedure and trade.
std::optional<double> ProposePiecePrice(db::Connection& conn, const QString& goodsId,
                                        const QString& procId, const QString& sortId);
// Price x quantity, rounded to four decimals.
double PieceAmount(double price, double quantity);

// Inside the caller's transaction: takes the shared closing lock and refuses
// (Refusal with `message`) a write to the entries of a closed wage table or of
// a table dated in a closed month; a table without a real date is refused
// with the month guard's date message.
void GuardWageTable(db::Connection& conn, const QString& tableId, const QString& message);

// Inside the caller's transaction: takes the shared closing lock and refuses a
// new piece-work entry dated in a closed month (the month guard's messages).
// A closed wage table itself takes new entries.
void GuardNewPieceEntry(db::Connection& conn, const QDate& date);

// ---- reads of the wage windows

// Whether `table` has a row whose `column` is `value` (a code in use).
bool WageRowHas(db::Connection& conn, const QString& table, const QString& column,
                const QVariant& value);

// The department of every member of staff, by code.
QHash<QString, QString> ClerkDepartments(db::Connection& conn);
// The Name and Department of the member of staff `clerkId`; false
// without a row (both left as they are).
bool ReadClerk(db::Connection& conn, const QString& clerkId, QString* name, QString* department);
// The basic pay of the member of staff; none without a SalaBasic row.
std::optional<double> ClerkBasicPay(db::Connection& conn, const QString& clerkId);

// The lines of the wage table `tableId` in entry order, their `columns`.
QSqlQuery SelectWageLines(db::Connection& conn, const QString& tableId, const QStringList& columns);

// The piece-work entry `id` (ClerkId, ClerkName, Department, GoodsId,
// WorkSort, WorkProc, Pprice, Pqty, Psum); no row when it is gone.
QSqlQuery SelectPieceEntry(db::Connection& conn, qint64 id);

// The name stored for the code of a piece-work list ("WorkGoods",
// "WorkProc", "WorkSort"), empty as stored; none without a row.
std::optional<QString> WorkCodeName(db::Connection& conn, const QString& table,
                                    const QString& code);
// The WorkPrice row `id` (GoodsId, GoodsName, ProcId, ProcName, SortId,
// SortName, Price); no row when it is gone.
QSqlQuery SelectWorkPrice(db::Connection& conn, qint64 id);

}  // namespace erp::wages
