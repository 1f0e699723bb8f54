#pragma once

// What the money vouchers' headless code shares: the run-time values it
// reads, the refusal it hands back to the window, the date checks every
// voucher runs first, and the balance locks in the one fixed order.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace erp::db {
class Connection;
}

namespace erp::funds {

// The run-time values the vouchers read; a window passes the program's own
// (FundSettingsFromRuntime in funds/FundRuntime.h), a test or a benchmark its own.
struct FundSettings {
    QDate SysDate;    // business date: numbers, the business month, journal dates of reversals
    QDate StartDate;  // account start date
    int SumDeci = 2;
    int QuantDeci = 2;
    bool IsSelAcct = false;  // an account is required
    QString UseName;         // written into Operator
};

// A refusal of the checks before a save: shown through ShowInfo, or not at
// all when the user declined a question.
struct FundRefusal {
    enum class Kind { None, Info, Silent };
    Kind kind = Kind::None;
    QString message;
    QString field;  // the control it concerns, when one
    explicit operator bool() const { return kind != Kind::None; }
    static FundRefusal info(const QString& message, const QString& field = {}) {
        return {Kind::Info, message, field};
    }
};

// The question asked when the voucher's date is later than the business date
// (the text "录单日期:...,是否保存？", titled "提示！", No preselected); true
// saves anyway. None: the date is refused silently.
using ConfirmLaterDate = std::function<bool(const QString& question)>;

// The checks of a voucher's date, those of every document
// (frame/core/DocumentChecks.h): missing or impossible "您输入的日期不合法";
// before the start date "录单日期小于建帐日期,请重新输入!"; in a closed month
// "此月数据已经月结,请将录单日期修改正确!"; later than the business date the
// question, No refusing silently.
FundRefusal CheckVoucherDate(db::Connection& conn, const QDate& date, const FundSettings& settings,
                             const ConfirmLaterDate& confirm);

// Locks the rows of these accounts (AccountSet) and then of these partners
// (Client) that exist, each kind in code order, until the transaction ends;
// vouchers saved at once on several workstations so wait for each other
// instead of deadlocking. SQLite needs nothing: its write transaction holds
// the database.
void LockBalanceRows(db::Connection& conn, QStringList accounts, QStringList partners = {});

// Money amounts as the vouchers store them (four decimals).
double FundMoney(double value);

// A number typed in an edit: empty or unreadable is none.
bool ParseFundAmount(const QString& text, double* value);

}  // namespace erp::funds
