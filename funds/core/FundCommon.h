#pragma once

// What the money vouchers' headless code shares: the run-time values it
// reads, the refusal it hands back to the window, the posting whose checks
// the save runs, the date checks every voucher runs first, and the balance
// locks in the one fixed order.

#include <QDate>
#include <QString>
#include <QStringList>

#include "frame/core/BillSave.h"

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

// A refusal of the checks before a save, shown through ShowInfo.
struct FundRefusal {
    enum class Kind { None, Info };
    Kind kind = Kind::None;
    QString message;
    QString field;  // the control it concerns, when one
    explicit operator bool() const { return kind != Kind::None; }
    static FundRefusal info(const QString& message, const QString& field = {}) {
        return {Kind::Info, message, field};
    }
};

// A money voucher's posting: its checks (Validate) are the checks of every
// save of it (SaveVoucher runs them through Checks), and what the last checks
// refused stays for the window, which puts the cursor on its field.
class FundVoucherPosting : public VoucherPosting {
  public:
    // The checks before the save, in the order the user meets them: the first
    // refusal (not shown), none when the voucher may be saved. Reads only and
    // asks nothing: a question the user answers before the save (DateQuestion
    // of the kinds that ask one) is the window's.
    virtual FundRefusal Validate() = 0;
    // Validate as the save runs it: the message of its refusal, empty when
    // the voucher may be saved.
    QString Checks() override;
    // What the last checks refused (none when they passed).
    const FundRefusal& Refused() const { return refused_; }

  private:
    FundRefusal refused_;
};

// The checks of a voucher's date, those of every document
// (frame/core/DocumentChecks.h): missing or impossible "您输入的日期不合法";
// before the start date "录单日期小于建帐日期,请重新输入!"; in a closed month
// "此月数据已经月结,请将录单日期修改正确!". The field of each is "DateTime".
FundRefusal CheckVoucherDate(db::Connection& conn, const QDate& date, const FundSettings& settings);

// The question the user answers before a voucher dated later than the
// business date is saved ("录单日期:...,是否保存？", titled "提示！", No
// preselected; No ends the save): empty when the date is not later or
// CheckVoucherDate refuses it. Reads only.
QString VoucherDateQuestion(db::Connection& conn, const QDate& date, const FundSettings& settings);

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
