#pragma once

// The statistics and period analyses, headless: the operating result of a
// period, its lines' details, the assets and liabilities of a period, the
// daily and monthly sales statistics (the procedures StkStatday and
// StkStatMonth) and the expense summaries and cross tables.
//
// Contract:
// - Amounts are summed as fixed-point values of four decimals (Money, in
//   ten-thousandths): the engine sums each group, the program adds groups as
//   integers, so no line drifts by a float's rounding.
// - The operating result reads the stock journal once, grouped by operation,
//   for the period and the cumulative column together (OperatingAmounts).
//   "验收入仓" counts with "产品入仓": both bring finished products into stock.
// - Lines are per-run results in their order (StatLinesSql gives them as a
//   statement for a grid); nothing is written to a shared table.
// - Every date and value reaches SQL as a bound parameter; a table the account
//   set lacks (the fixed assets before they are kept) counts as empty.
// - Dates are whole days: a row dated on the last day counts at any time.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "finqueries/core/Ledgers.h"
#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"

namespace erp::db {
class Connection;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp::finq {

// Fixed point: ten-thousandths.
using Money = qint64;
Money ToMoney(const QVariant& value);
inline double MoneyValue(Money m) {
    return double(m) / 10000.0;
}

// One line of a statement: caption, first and second amount.
struct StatLine {
    QString ItemName;
    Money ItemSum = 0;
    Money TotalSum = 0;
};

// The lines as a statement ItemName ItemSum TotalSum, in their order.
LedgerSql StatLinesSql(const db::Dialect& d, const QList<StatLine>& lines);

// ---- operating result
struct GainAmounts {
    Money SALE = 0, SALECOST = 0, DISC = 0, RET = 0, RETCOST = 0, OOUT = 0, OIN = 0, REVAL = 0,
          ADJ = 0, TRF = 0, ASM = 0, MAT = 0, PROD = 0, FARE = 0, OINC = 0, OEXP = 0, DEPR = 0;
    Money COST() const { return SALECOST - RETCOST; }
};
struct GainFigures {
    GainAmounts period;      // dated from .. to
    GainAmounts cumulative;  // dated up to `to`
};
GainFigures OperatingAmounts(db::Connection& conn, const QDate& from, const QDate& to);
// The 19 lines of the statement: ItemSum the period, TotalSum the cumulative.
QList<StatLine> OperatingLines(const GainFigures& f);
QList<StatLine> OperatingResult(db::Connection& conn, const QDate& from, const QDate& to);

// A group line ("【收入类】", "     [商品类其他支出]", ...), which has no detail.
bool IsGainGroupLine(const QString& caption);
// The detail of a line: Dates BillNo Optype AddSum DecSum of the period, by
// date; false when the caption names no detail.
bool GainDetailSql(db::Connection& conn, const QString& caption, const QDate& from, const QDate& to,
                   LedgerSql* out);
// The document windows a detail row opens by its number's prefix.
QStringList GainDetailKinds();

// ---- assets and liabilities
// The captions of the lines that stand for a ledger.
extern const char* const kStockLine;    // "【库存商品总值】"
extern const char* const kFixLine;      // "【固定资产总值】"
extern const char* const kBalanceLine;  // "【现金银行余额】"
extern const char* const kGetLine;      // "【期末欠收款】"
extern const char* const kPayLine;      // "【期末欠付款】"
// ItemSum at the start of the period, TotalSum at its end: stock, fixed
// assets, cash and bank (with one line per account, its code), receivables
// of the customers and payables of the suppliers as their summaries give them.
QList<StatLine> AssetsAndLiabilities(db::Connection& conn, const QDate& from, const QDate& to);
// The stock value at the end of a day (every goods and warehouse).
Money StockValueAt(db::Connection& conn, const QDate& day);
// The fixed assets' value at the end of a day: the total LastSum of the
// asset summary StkFixMatTotal ending that day (0 while none are kept).
Money FixedAssetsAt(db::Connection& conn, const QDate& day);

// ---- sales statistics (procedures of the catalogue)
// One row per day from cDateFrom to cDateTo: cdate, OutQty (sold less
// returned), OutSum (sales less discounts and returns) and GrossSum (OutSum
// less the cost of sales net of returns), 0 on a day without sales.
void StkStatday(db::SqlQuery& into, const QDate& cDateFrom, const QDate& cDateTo);
// The same per month of the year of sDate: cMonth ("yyyy-MM"), twelve rows.
void StkStatMonth(db::SqlQuery& into, const QDate& sDate);

// ---- expenses
// FareId, ItemSum per expense item of the lines passing `where`, by item.
QuerySelect FareSummarySelect(const QueryCondition& where);

enum class FareCross { Department, Partner, Employee };
struct CrossColumn {
    QString key;      // the code the lines carry
    QString caption;  // shown as the column's title
};
// The columns: every department (by code), partner or employee (by Id).
QList<CrossColumn> FareCrossColumns(db::Connection& conn, FareCross kind);
struct CrossRow {
    QString FareId;
    QList<Money> cells;  // one per column
    Money other = 0;     // "其他": amounts of no column
    Money total = 0;     // "合计"
};
// One row per expense item (every Fare row by code; then items that only the
// lines name), one grouped statement for all of them.
QList<CrossRow> FareCrossTable(db::Connection& conn, FareCross kind,
                               const QList<CrossColumn>& columns, const QueryCondition& where);

}  // namespace erp::finq
