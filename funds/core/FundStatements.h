#pragma once

// The statements the money windows give their datasets: the range of vouchers
// a window moves through, the print rows of one voucher, the voucher lists of
// the query window and the work tables' views. Values are named parameters
// (":Name") bound by the window.

#include <QString>

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp::funds {

struct FundItemNames;

// The browse condition of the business month: dated from :DateFrom to :DateTo.
QString FundMonthBrowseCondition();
// The browse condition of the depreciation vouchers (numbers starting "ZJ").
QString DepreciationBrowseCondition();

// A payment's (`pay`) or receipt's print row for :Number: a prepayment
// (`prepay`) alone, a settlement with its clerk and department and only when
// it has lines.
QString GetPayPrintSql(bool pay, bool prepay);
// A settlement's print lines: the window's work table TmpFund under the
// titles of a payment (`pay`) or a receipt, in entry order.
QString GetPayPrintLinesSql(bool pay);

// An expense, income or outgoing voucher's print row for :Number, and its
// item lines for :Number in entry order.
QString FundItemPrintSql(const FundItemNames& names);
QString FundItemPrintLinesSql(const FundItemNames& names);

// The depreciation voucher's print rows for :Number, in entry order.
QString DepreciationPrintSql();

// The open documents of the picker's work table TmpSelBill, in entry order.
QString OpenDocumentListSql();

// The query window's voucher list by date and number: QueryBank with `bank`,
// otherwise the vouchers of `masterTable` with the name of the party in
// `partyColumn` (as `partyName`) and the clerk's (ClerkName); filtered by
// `where` (a rendered condition, none when empty).
QString FundVoucherListSql(const db::Dialect& dialect, bool bank, const QString& masterTable,
                           const QString& partyName, const QString& partyColumn,
                           const QString& where);
// The lines of `detailTable` of the voucher :No, in entry order.
QString FundVoucherLinesSql(const db::Dialect& dialect, const QString& detailTable);

// The fixed-asset list's search: the asset whose code is the first '?' or
// whose name is LIKE the second (with '\' escaping), and the list statement
// `listSelect` filtered by it, by code.
QString FixMatFindCondition();
QString FixMatFindListSql(const QString& listSelect);

}  // namespace erp::funds
