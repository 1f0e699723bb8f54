/*
 * Books a transfer between two bank accounts as one voucher, and sets a single account's balance
 * to a given value. For a transfer the caller fills Transfer first; MasterValues turns it into the
 * voucher row, and the SaveMaster step moves the balances and journals them from the same fields.
 * Taking a transfer back works from the stored row instead, through undo, which serves both
 * deletion and reversal. The shared voucher routines and the store decide when these steps run.
 * AdjustBalance stands apart from the class and runs a transaction of its own.
 */
#include "funds/core/FundBank.h"

#include <QVariant>
#include <cmath>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MasterNames.h"
#include "frame/core/MonthGuard.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"

namespace erp::funds {

namespace {

// Saved and reversing journal rows alike carry this text; changing it would leave new rows marked
// differently from those already stored.
const QString kBankOpType = QStringLiteral("银行存取款");

}  // namespace

// The settings are held as the posting's own copy, so a later change must go through settings() to
// take effect here.
BankPosting::BankPosting(db::Connection& conn, TVQExportStock& stock, FundSettings settings)
    : conn_(conn),
      stock_(stock),
      settings_(std::move(settings)),
      store_(conn,
             BillTables{QStringLiteral("GoodsBank"), QString(), QStringLiteral("FundBillNo")}) {}

// The checks run in order and the first failure is returned, so the month comparison only sees a
// date that passed IsDocumentDate.
FundRefusal BankPosting::Validate() {
    const BankTransfer& t = Transfer;
    if (!IsDocumentDate(t.Dates))
        return FundRefusal::info(DocumentDateMessage(), QStringLiteral("DateTime"));
    // Only year and month are compared: with a business date in mid-March, any day of that same
    // March passes, later ones included.
    if (t.Dates.year() != settings_.SysDate.year() || t.Dates.month() != settings_.SysDate.month())
        return FundRefusal::info(QStringLiteral("超出业务日期范围,不能保存!"),
                                 QStringLiteral("DateTime"));
    // The amount is tested for being present, not for its value, so a typed 0 counts as entered.
    // Accounts holding only blanks count as missing.
    if (!t.Sums || t.AccountNo1.trimmed().isEmpty() || t.AccountNo2.trimmed().isEmpty())
        return FundRefusal::info(QStringLiteral("请输入转入、转出帐号及金额，否则不能保存!"));
    return {};
}

// Accounts are trimmed and the amount goes through FundMoney exactly as in the SaveMaster step.
// The two must stay alike, because undo later takes back what this row says, not what was posted.
FundRow BankPosting::MasterValues() const {
    const BankTransfer& t = Transfer;
    FundRow m;
    m.set(QStringLiteral("Dates"), DateText(t.Dates));
    m.set(QStringLiteral("Sums"), FundMoney(t.Sums.value_or(0.0)));
    m.set(QStringLiteral("AccountNo1"), t.AccountNo1.trimmed());
    m.set(QStringLiteral("AccountNo2"), t.AccountNo2.trimmed());
    m.set(QStringLiteral("Clerk"), t.ClerkId.trimmed());
    m.set(QStringLiteral("OriginalNo"), t.OriginalNo);
    m.set(QStringLiteral("Operator"), settings_.UseName);
    m.set(QStringLiteral("Remarks"), t.Remarks);
    return m;
}

QString BankPosting::clerkName(const QString& id) {
    return MasterName(conn_, "Operationer", id);
}

// Gives the stored amount back: for 100 moved from A to B, A gains 100 and B loses 100. An empty
// redNumber means deletion, which also drops the voucher's journal rows; otherwise those rows stay
// and two opposite ones are written under redNumber.
void BankPosting::undo(const FundStored& stored, const QString& redNumber) {
    const FundRow& m = stored.master;
    const double sums = m.number(QStringLiteral("Sums"));
    const QString from = m.text(QStringLiteral("AccountNo1"));
    const QString to = m.text(QStringLiteral("AccountNo2"));
    stock_.AdjustAccountBalance(BalanceChange::Add, from, sums);
    stock_.AdjustAccountBalance(BalanceChange::Subtract, to, sums);
    if (redNumber.isEmpty()) {
        stock_.DeleteFundJournal(m.text(QStringLiteral("FundBillNo")));
        return;
    }
    const QString remarks = m.value(QStringLiteral("Remarks")).toString();
    // The row keeps only the clerk's id, so the name is looked up now and may differ from the one
    // journaled at saving.
    const QString clerk = clerkName(m.text(QStringLiteral("Clerk")));
    const QString original = m.text(QStringLiteral("OriginalNo"));
    // The reversal is dated on the business date, not the transfer's own, and the amount sits in
    // the column opposite to the original entry: received for the source account, paid for the
    // target.
    stock_.WriteFundJournal({.fundBillNo = redNumber,
                             .dates = settings_.SysDate,
                             .brief = QStringLiteral("红冲:转入【") + to + QStringLiteral("】:") +
                                      remarks + QStringLiteral(":") + clerk,
                             .accountNo = from,
                             .originalNo = original,
                             .name = clerk,
                             .getSum = sums,
                             .paySum = 0,
                             .opType = kBankOpType});
    stock_.WriteFundJournal({.fundBillNo = redNumber,
                             .dates = settings_.SysDate,
                             .brief = QStringLiteral("红冲:从【") + from +
                                      QStringLiteral("】转出:") + remarks + QStringLiteral(":") +
                                      clerk,
                             .accountNo = to,
                             .originalNo = original,
                             .name = clerk,
                             .getSum = 0,
                             .paySum = sums,
                             .opType = kBankOpType});
}

// The steps capture this posting by pointer, so it must outlive them, and they read Transfer when
// they run, not when they are built.
FundSteps BankPosting::Steps() {
    FundSteps s;
    s.Caption = Caption;
    // The accounts from Transfer and, when there is a stored voucher, those of its row go to the
    // lock in one call, since the two pairs may differ.
    s.LockRows = [this](const FundStored* stored) {
        QStringList accounts{Transfer.AccountNo1.trimmed(), Transfer.AccountNo2.trimmed()};
        if (stored)
            accounts << stored->master.text(QStringLiteral("AccountNo1"))
                     << stored->master.text(QStringLiteral("AccountNo2"));
        LockBalanceRows(conn_, accounts);
    };
    s.SaveMaster = [this](const QString& number) {
        const BankTransfer& t = Transfer;
        const double sums = FundMoney(t.Sums.value_or(0.0));
        const QString from = t.AccountNo1.trimmed();
        const QString to = t.AccountNo2.trimmed();
        stock_.AdjustAccountBalance(BalanceChange::Subtract, from, sums);
        stock_.AdjustAccountBalance(BalanceChange::Add, to, sums);
        stock_.WriteFundJournal({.fundBillNo = number,
                                 .dates = t.Dates,
                                 .brief = QStringLiteral("转入【") + to + QStringLiteral("】:") +
                                          t.Remarks + QStringLiteral(":") + t.ClerkName,
                                 .accountNo = from,
                                 .originalNo = t.OriginalNo,
                                 .name = t.ClerkName,
                                 .getSum = 0,
                                 .paySum = sums,
                                 .opType = kBankOpType});
        stock_.WriteFundJournal({.fundBillNo = number,
                                 .dates = t.Dates,
                                 .brief = QStringLiteral("从【") + from +
                                          QStringLiteral("】转出:") + t.Remarks +
                                          QStringLiteral(":") + t.ClerkName,
                                 .accountNo = to,
                                 .originalNo = t.OriginalNo,
                                 .name = t.ClerkName,
                                 .getSum = sums,
                                 .paySum = 0,
                                 .opType = kBankOpType});
    };
    s.ReverseBill = [this](const FundStored& stored) { undo(stored, QString()); };
    s.ReversePostings = [this](const FundStored& stored, const QString& red) { undo(stored, red); };
    return s;
}

QString BankPosting::Save() {
    return SaveVoucher(store_, *this, true, QString(), settings_.SysDate);
}

void BankPosting::Delete(const QString& number, const db::RowStamp& read) {
    DeleteVoucher(store_, *this, number, read);
}

// Passes the steps straight to the store; its ReversePostings step calls undo with the reversal's
// number, so Transfer need not be filled.
QString BankPosting::Reverse(const QString& number) {
    return store_.Reverse(number, settings_.SysDate, {QStringLiteral("Sums")}, {}, Steps());
}

// For an account holding 100 and a new balance of 80.5, the change is -19.5: that is recorded,
// journaled and returned, while the account itself receives 80.5.
double AdjustBalance(db::Connection& conn, TVQExportStock& stock, const QString& account,
                     double newBalance, const FundSettings& settings) {
    const double target = FundMoney(newBalance);
    return conn.transact([&] {
        GuardMonth(conn, MonthWrite::New, QDate(), settings.SysDate);
        // The row is read with the dialect's locking clause so that the difference is taken from a
        // balance nobody else changes before the update. COALESCE turns an empty balance into 0,
        // which leaves a null result to mean that the account has no row.
        const QVariant held = conn.scalar(
            QStringLiteral("SELECT COALESCE(BalanceSum, 0) FROM AccountSet WHERE Id = ?") +
                conn.dialect().forUpdate(),
            {account});
        if (held.isNull()) throw Refusal(QStringLiteral("帐户不存在：%1").arg(account));
        const double change = FundMoney(target - held.toDouble());
        // A tolerance replaces an exact comparison of doubles. Throwing here comes before the
        // first write, so a refused adjustment records nothing.
        if (std::fabs(change) < 0.00005)
            throw Refusal(QStringLiteral("帐户余额和调整后的余额不能相等!"));
        conn.execute(
            QStringLiteral("INSERT INTO DltAccount (AccountId, Sums, Dates) VALUES (?, ?, ?)"),
            {account, change, DateText(settings.SysDate)});
        conn.execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = ? WHERE Id = ?"),
                     {target, account});
        // The signed change goes into getSum, so a lowered balance appears as a negative receipt
        // and paySum stays 0. No voucher number is set, as no document stands behind the entry.
        stock.WriteFundJournal(
            {.dates = settings.SysDate,
             .brief = QStringLiteral("【") + account + QStringLiteral("】余额调整"),
             .accountNo = account,
             .getSum = change,
             .paySum = 0,
             .opType = QStringLiteral("余额调整")});
        return change;
    });
}

}  // namespace erp::funds
