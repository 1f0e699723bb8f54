#pragma once

// The statements a document or money voucher window reads its documents by:
// the ranges its browse order moves through (BillBrowseOrder.h), the one row
// it shows, a voucher's lines and the settlement work table. Table and
// column names come from the module's metadata and reach SQL as checked
// identifiers; values are ":Name" parameters bound by the caller.

#include <QString>

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp {

// Every row of `masterTable`, in the order of its number `keyField`.
QString BillRangeSql(const db::Dialect& dialect, const QString& masterTable,
                     const QString& keyField);

// The rows dated from :DateFrom to :DateTo (both days inclusive), by date
// then number: the range after a document search.
QString BillDateRangeSql(const db::Dialect& dialect, const QString& masterTable,
                         const QString& keyField);

// The row of `table` whose number `keyField` is the parameter `param`
// (":BrowseNumber", ":Number", ":BillNo").
QString BillRowSql(const db::Dialect& dialect, const QString& table, const QString& keyField,
                   const QString& param);

// The lines of the voucher numbered :FundBillNo in `detailTable`, in the
// order they were entered.
QString VoucherLinesSql(const db::Dialect& dialect, const QString& detailTable,
                        const QString& keyField);

// The rows of the settlement work table TmpFund, in the order they were added.
QString SettlementLinesSql();

// The vouchers of `masterTable` a voucher window browses, by number: those
// meeting `condition` (its ":Name" parameters bound by the caller); with
// `skipReturns` never a return's voucher (PayType "退货", "退货冲应收",
// "退货冲应付"). Every operator's: the operator rule is the browse moves'.
QString VoucherRangeSql(const db::Dialect& dialect, const QString& masterTable,
                        const QString& keyField, const QString& condition, bool skipReturns);

}  // namespace erp
