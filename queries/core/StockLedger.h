#pragma once

// The stock ledger and the stock summary ledger of the account set: the
// procedures StkInOutStat and StkInOutStatTotal, written in C++ under the
// procedure convention of schema/Procedures.h (named like the procedure,
// parameters in order, run on the caller's connection, rows returned in an
// explicit order, never through a shared work table).
//
// Contract of both:
// - Parameters: DateFrom, DateTo (whole days; a journal row of the last day
//   counts whatever its time), GoodsPara (one goods code or empty), GoodsSort
//   (a goods category code, optionally followed by "%": the category and all
//   its sub-categories; empty: any), StoragePara (one warehouse code or
//   empty: every warehouse). An empty value places no restriction.
// - One block per goods, over the chosen warehouse or all of them. The goods
//   covered are those that meet the goods parameters and have a stock row in
//   that scope.
// - Opening ("期初") = the stock rows' opening columns (FirstQty, FirstSum)
//   plus the stock journal before DateFrom; values at cost (InCostSum,
//   OutCostSum), so that the closing figures tie to GoodsStock and to the
//   book check (frame/core/BookCheck.h). Closing ("期末") = opening plus the
//   movements of the period.
// - All sums are fixed point with four decimals: every journal amount and
//   quantity is rounded to four decimals once and summed exactly, on both
//   engines alike.
//
// Run into a query that is open, a procedure replaces its rows only when its
// statement runs: a run that fails leaves the rows it showed.
//
// StkInOutStat returns, per goods in code order, the opening row, the
// movement rows (date, then journal entry) and the closing row. Columns:
//   GoodsId GoodsName Unit Model Standard Dates BillNo Optype StorageNo
//   StorageName ClientName Brief Inqty InPrice InSum Outqty OutPrice OutSum
//   Stkqty StkSum
// Optype is "期初", "期末" or the journal's kind; BillNo is empty on the
// opening and closing rows. Stkqty / StkSum: on the opening row the opening
// stock, on a movement row the stock after it (running balance), on the
// closing row the closing stock. The closing row's Inqty .. OutSum are the
// period's totals; the opening row's are 0. Opening and closing rows are
// dated DateFrom and DateTo.
//
// StkInOutStatTotal returns one row per goods, in code order, equal to the
// ledger's block of that goods. Columns:
//   GoodsId GoodsName Unit Model Standard FirstQty FirstSum InQty InSum
//   OutQty OutSum EndQty EndSum

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace erp::db {
class Connection;
class SqlQuery;
}  // namespace erp::db

namespace erp::stockq {

// The kinds of the frame rows of a ledger block.
QString LedgerOpeningKind();  // "期初"
QString LedgerClosingKind();  // "期末"

// The result columns, in order (the catalogue's contracts).
QStringList StkInOutStatColumns();
QStringList StkInOutStatTotalColumns();

void StkInOutStat(db::SqlQuery& into, const QDate& DateFrom, const QDate& DateTo,
                  const QString& GoodsPara, const QString& GoodsSort, const QString& StoragePara);
std::unique_ptr<db::SqlQuery> StkInOutStat(db::Connection& conn, const QDate& DateFrom,
                                           const QDate& DateTo, const QString& GoodsPara,
                                           const QString& GoodsSort, const QString& StoragePara);

void StkInOutStatTotal(db::SqlQuery& into, const QDate& DateFrom, const QDate& DateTo,
                       const QString& GoodsPara, const QString& GoodsSort,
                       const QString& StoragePara);
std::unique_ptr<db::SqlQuery> StkInOutStatTotal(db::Connection& conn, const QDate& DateFrom,
                                                const QDate& DateTo, const QString& GoodsPara,
                                                const QString& GoodsSort,
                                                const QString& StoragePara);

}  // namespace erp::stockq
