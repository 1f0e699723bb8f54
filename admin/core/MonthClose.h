#pragma once

// Month closing and its undo, without a window.
//
// Closed months form a stack: from the month of the account start date on,
// each closing closes the month after the newest closed one, and only the
// newest closed month can be reopened. A month is closed while MonStat has
// its row.
//
// Closing a month, in one transaction that holds the exclusive side of the
// closing lock (frame/core/MonthGuard.h), so that every document of the month
// is saved wholly before it or refused after it:
//   1. Confirms = 1 on the month's rows of the registered tables that closing
//      marks (frame/core/ClosingTables.h);                        progress 20
//   2. the MonStat row (business amounts; StockSum the stock value at the
//      month's end) and the MonSale row (sales over QueryOutGain); 30, 40
//   3. MonBalance: each cash or bank account (AccountSet) over the calendar
//      month, as the procedure StkGetPayTotal2 gives it;
//   4. MonAccount: one customer row and one supplier row for every partner
//      of Client (customers and suppliers are both its rows): the balance
//      at the start (the previous month's NotPay, else the opening FirstOwe
//      / SFirstOwe with the movements before the month), what came to be
//      owed and what was settled in the month, both as the receivable and
//      payable views QueryGetAcct / QueryPayAcct count them, and the balance
//      at the end;                                                 60, 80
//   5. MonGainStat (operating result) and MonAcctStat (assets and
//      liabilities at the month's end: NotGet and NotPay every opening
//      amount of Client with every movement of the views up to the month's
//      end).                                                          100
// Each month table is written by set statements, not statement by partner.
// A table that does not exist in the account set fails the closing (and the
// undo) like any other failed statement. All amounts are rounded to four
// decimals.
//
// Undo of the newest closed month, in one transaction under the same lock:
// Confirms = 0 on that month's rows of every registered table (orders
// included) and its rows of the six month tables deleted. A month up to
// which the business data was cleared is never reopened.
//
// `progress` is called after each step with the percentage; an exception
// thrown from it aborts the whole transaction (the tests inject failures so).
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace erp::db {
class Connection;
}

namespace erp::admin {

struct YearMonth {
    int year = 0;
    int month = 0;

    bool isValid() const { return year > 0 && month >= 1 && month <= 12; }
    QDate firstDay() const { return QDate(year, month, 1); }
    YearMonth next() const {
        return month == 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1};
    }
    YearMonth previous() const {
        return month == 1 ? YearMonth{year - 1, 12} : YearMonth{year, month - 1};
    }
    static YearMonth of(const QDate& date) { return {date.year(), date.month()}; }
    bool operator==(const YearMonth&) const = default;
    auto operator<=>(const YearMonth&) const = default;
};

using Progress = std::function<void(int percent)>;

// The newest closed month, if any.
std::optional<YearMonth> NewestClosedMonth(db::Connection& conn);

// The month the next closing closes: the month after the newest closed one,
// else the month of the account start date.
YearMonth ProposedCloseMonth(db::Connection& conn, const QDate& startDate);

// The month up to which the business data was cleared (invalid when none).
YearMonth ClearedMonth(db::Connection& conn);

// Closes `month`, which must be the proposed month (the business date is not
// looked at: a month after it closes too); `businessDate` is written into the
// month rows' Dates.
// A refusal raises Refusal (platform/Refusal.h), a database failure DbError;
// either leaves everything as it was.
void CloseMonth(db::Connection& conn, const YearMonth& month, const QDate& businessDate,
                const QDate& startDate, const Progress& progress = {});

// Reopens `month`, which must be the newest closed month and after the
// cleared month. Refuses (Refusal) otherwise; nothing is written then.
void UndoMonthClose(db::Connection& conn, const YearMonth& month, const Progress& progress = {});

}  // namespace erp::admin
