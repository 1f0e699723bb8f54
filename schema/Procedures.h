#pragma once

// The account set's stored procedures, written once in C++ over portable SQL.
//
// Convention (every procedure of the catalogue, schema/QueryCatalogue.h):
// - A procedure is a function named like the procedure, taking its parameters
//   in their order with their names, and running on the caller's connection:
//   inside the caller's transaction when one is open, so that a month closing
//   sees its own writes.
// - It returns its rows as a dataset in an explicit order (never "as the
//   server returns them"). Two forms: one opens the rows in a query the caller
//   owns (a query window's result query, bound to its grid), the other returns
//   a new open query on a connection.
// - Every value reaches SQL as a bound parameter. Amounts are summed as the
//   engine's fixed-point values; a sum over no rows is 0, never null.
// - A procedure that wrote a shared work table in the original returns its
//   rows instead (or fills a temporary table of the caller's connection), so
//   that two windows or two workstations never see each other's rows.

#include <QDate>
#include <QString>
#include <memory>

namespace erp::db {
class Connection;
class SqlQuery;
}  // namespace erp::db

namespace erp::schema {

// The balances of the cash and bank accounts over a period: one row per
// account of FirstAccount (only `AccountPara` when it is not empty; a code that
// is not an account yields no row), ordered by the account's code:
//   AccountNo  the account's code
//   FirstSum   its opening balance (FirstAccount.BalanceSum) plus GetSum less
//              PaySum of its FundGetPayDlt rows dated before StartDate
//   GetSum     the sum of GetSum of its rows dated StartDate .. EndDate
//   PaySum     the sum of PaySum of those rows
//   LastSum    FirstSum - PaySum + GetSum
// Rows dated on EndDate count whatever their time of day. Journal rows of a
// code that is not in FirstAccount are not reported.
void StkGetPayTotal(db::SqlQuery& into, const QDate& StartDate, const QDate& EndDate,
                    const QString& AccountPara);
std::unique_ptr<db::SqlQuery> StkGetPayTotal(db::Connection& conn, const QDate& StartDate,
                                             const QDate& EndDate, const QString& AccountPara);

// StkGetPayTotal over one calendar month (month closing's balances): the same
// rows for the first to the last day of month `MonthPara` of year `YearPara`.
std::unique_ptr<db::SqlQuery> StkGetPayTotal2(db::Connection& conn, int YearPara, int MonthPara,
                                              const QString& AccountPara);

// The stock at the end of month `cMonth` of year `cYear`: one row per goods
// and storage that has a stock row or journal rows, ordered by goods and
// storage:
//   GoodsId, StorageNo
//   StkQty   the opening quantity (GoodsStock.FirstQty) plus InQty less OutQty
//            of its GsInOutDlt rows dated up to the month's last day
//   StkSum   the opening value (FirstSum) plus InCostSum less OutCostSum of
//            those rows
// Its StkSum added up equals the month closing's stock value (MonStat.StockSum).
std::unique_ptr<db::SqlQuery> StkPrdStock(db::Connection& conn, int cYear, int cMonth);

// The fixed assets over a period: one row per asset that the register, the
// opening values or a movement dated up to EndDate names (only `FixMatPara`
// when it is not empty), ordered by code:
//   Code      the asset's code
//   Name      its name in the register, else in the opening values
//   FirstSum  its opening value (FirstFixMat.FixSum) plus InSum less ZjSum
//             and OutSum of its FixMat rows dated before StartDate
//   InSum, ZjSum, OutSum   the sums of its FixMat rows dated StartDate .. EndDate
//   LastSum   FirstSum + InSum - ZjSum - OutSum
// Reading the rows twice gives the same rows: nothing is written. Its LastSum
// added up over all assets for a month is month closing's asset value
// (MonAcctStat.FixSum).
void StkFixMatTotal(db::SqlQuery& into, const QDate& StartDate, const QDate& EndDate,
                    const QString& FixMatPara);
std::unique_ptr<db::SqlQuery> StkFixMatTotal(db::Connection& conn, const QDate& StartDate,
                                             const QDate& EndDate, const QString& FixMatPara);

}  // namespace erp::schema
