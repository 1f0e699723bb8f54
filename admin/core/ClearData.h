#pragma once

// Data clearing, without a window. Four modes:
//   All        every document, journal, month table and the master data;
//              users, rights, layouts, parameters and metadata stay.
//   Business   every document, journal, month table, price list and the
//              cash and bank accounts; master data stays.
//   ZeroStock  the stock rows whose quantity, value, order and opening
//              quantities and opening value are all 0.
//   UpToMonth  the business data dated up to a closed month, after the
//              balances at that month's end became the openings: partners'
//              FirstOwe / SFirstOwe from MonAccount (every partner the
//              closing covered, flagged or not), accounts' BalanceSum
//              and FirstSum from MonBalance, the stock (FirstStock and
//              GoodsStock's opening columns) from StkPrdStock. Open orders,
//              plans and tasks are kept, and so is a document whose journal
//              rows after the month name it (a red copy of a cleared
//              month's document, booked on the day of its reversal), with
//              those rows; the month tables stay, so the
//              cleared months stay closed, and the month is recorded in
//              AcctInfo (ClearYear, ClearMonth) so that it is never reopened.
// Every mode is one transaction holding the exclusive side of the closing
// lock (frame/core/MonthGuard.h): it clears wholly or not at all. A table the
// account set does not have is skipped.
//
// Headless: Qt Core and Sql only.

#include <QString>

#include "admin/core/MonthClose.h"

namespace erp::db {
class Connection;
}

namespace erp::admin {

enum class ClearMode { All = 0, Business = 1, ZeroStock = 2, UpToMonth = 3 };

// The month of the year and month edits, checked: "输入数据不完整!" for an
// empty one, "输入数据不合法!" for a year that is not four digits or a month
// outside 1..12 (as Refusal).
YearMonth ParseClearMonth(const QString& yearText, const QString& monthText);

// Runs a mode at once, no question asked (`month` and `amountDecimals` for
// UpToMonth only: the opening stock's price is its value / quantity rounded to
// the amount decimals, halves to the even neighbour). UpToMonth
// refuses a month that is not closed ("此年月还没有月结,不能清理!").
// `progress` as for the month closing: an exception thrown from it rolls
// everything back.
void ClearData(db::Connection& conn, ClearMode mode, const YearMonth& month = {},
               int amountDecimals = 2, const Progress& progress = {});

}  // namespace erp::admin
