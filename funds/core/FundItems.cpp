/*
 * Checks, stores and posts three kinds of money voucher that share one shape: a header with a
 * total and a list of item lines. The kind picks a set of names and flags, and its income flag
 * decides the direction of the balance changes and journal amounts. A caller fills Header and
 * Lines, then Save hands the posting itself to SaveVoucher, while Steps supplies the account and
 * journal work as callbacks. Undoing and reversing take their amounts from the stored voucher, so
 * edits in Header do not alter what is given back.
 */
#include "funds/core/FundItems.h"

#include <QVariant>
#include <cmath>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MasterNames.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"

namespace erp::funds {

namespace {

// Fare and Outcome share the item kind 支出 and leave income false, so both draw money from the
// account; they differ in tables, texts and noCalcu.
FundItemNames fiNames(FundItemKind kind) {
    FundItemNames n;
    switch (kind) {
        case FundItemKind::Fare:
            n.module = QStringLiteral("frmOtherFare");
            n.masterTable = QStringLiteral("GoodsFare");
            n.detailTable = QStringLiteral("DetailFare");
            n.itemKind = QStringLiteral("支出");
            n.opType = QStringLiteral("费用支出");
            n.reportClass = QStringLiteral("GoodsFare");
            n.totalLabel = QStringLiteral("费用总额:");
            n.accountLabel = QStringLiteral("付款帐户:");
            n.zeroTotal = QStringLiteral("请输入费用总额,否则不能保存!");
            n.needAccount = QStringLiteral("请先选择付款帐号,否则不能保存!");
            n.printAccount = QStringLiteral("付款帐号");
            n.printItem = QStringLiteral("费用编号");
            n.printAmount = QStringLiteral("费用金额");
            break;
        case FundItemKind::Income:
            n.module = QStringLiteral("frmOtherIncome");
            n.masterTable = QStringLiteral("GoodsIncome");
            n.detailTable = QStringLiteral("DetailIncome");
            n.itemKind = QStringLiteral("收入");
            n.opType = QStringLiteral("其他收入");
            n.reportClass = QStringLiteral("GoodsInCome");
            n.totalLabel = QStringLiteral("收入总额:");
            n.accountLabel = QStringLiteral("收款帐户:");
            n.zeroTotal = QStringLiteral("请输入收入总额,否则不能保存!");
            n.needAccount = QStringLiteral("请先选择收款帐号,否则不能保存!");
            n.printAccount = QStringLiteral("收入帐号");
            n.printItem = QStringLiteral("收入编号");
            n.printAmount = QStringLiteral("收入金额");
            // Turns the postings round: saving adds to the account and fills getSum, undoing
            // subtracts.
            n.income = true;
            n.noCalcu = true;
            break;
        case FundItemKind::Outcome:
            n.module = QStringLiteral("frmOtherOutcome");
            n.masterTable = QStringLiteral("GoodsOutcome");
            n.detailTable = QStringLiteral("DetailOutcome");
            n.itemKind = QStringLiteral("支出");
            n.opType = QStringLiteral("其他支出");
            n.reportClass = QStringLiteral("GoodsOutCome");
            n.totalLabel = QStringLiteral("支出总额:");
            n.accountLabel = QStringLiteral("付款帐户:");
            n.zeroTotal = QStringLiteral("请输入支出总额,否则不能保存!");
            n.needAccount = QStringLiteral("请先选择付款帐号,否则不能保存!");
            n.printAccount = QStringLiteral("支出帐号");
            n.printItem = QStringLiteral("支出编号");
            n.printAmount = QStringLiteral("支出金额");
            n.noCalcu = true;
            break;
    }
    // Derived after the switch, so each kind gets it from its own opType: 费用支出 becomes 费用支出冲红.
    n.redOpType = n.opType + QStringLiteral("冲红");
    return n;
}

}  // namespace

// The three sets are built once, on the first call, and live until the program ends, so callers
// may keep the returned reference.
const FundItemNames& FundItemNames::Of(FundItemKind kind) {
    static const FundItemNames fare = fiNames(FundItemKind::Fare);
    static const FundItemNames income = fiNames(FundItemKind::Income);
    static const FundItemNames outcome = fiNames(FundItemKind::Outcome);
    return kind == FundItemKind::Fare ? fare : kind == FundItemKind::Income ? income : outcome;
}

// The connection and the stock component are held by reference and must outlive the posting; the
// settings are its own copy, so changes through settings() stay local to it.
FundItemPosting::FundItemPosting(db::Connection& conn, TVQExportStock& stock, FundItemKind kind,
                                 FundSettings settings)
    : conn_(conn),
      stock_(stock),
      kind_(kind),
      settings_(std::move(settings)),
      store_(conn, BillTables{FundItemNames::Of(kind).masterTable,
                              FundItemNames::Of(kind).detailTable, QStringLiteral("FundBillNo")}) {}

QString FundItemPosting::DateQuestion() {
    return VoucherDateQuestion(conn_, Header.Dates, settings_);
}

// Returns the first refusal met, and an empty one when the voucher may be saved.
FundRefusal FundItemPosting::Validate() {
    const FundItemNames& n = names();
    if (FundRefusal r = CheckVoucherDate(conn_, Header.Dates, settings_)) return r;
    // An empty total counts as 0 and is refused below. MasterValues and SaveMaster convert the
    // total the same way, so the figure checked is the figure stored and posted.
    const double total = FundMoney(Header.Total.value_or(0.0));
    if (total == 0) return FundRefusal::info(n.zeroTotal, QStringLiteral("EditFareSum"));
    if (Lines.isEmpty())
        return FundRefusal::info(QStringLiteral("请输入业务明细数据,否则不能保存!"));
    double sum = 0;
    for (const FundItemLine& l : Lines) sum += l.ItemSum;
    // The raw line amounts are added first and rounded once. With SumDeci 2, lines of 10.004 and
    // 20.004 give 30.008, rounded to 30.01, so the total must be 30.01. The tolerance absorbs
    // binary noise in the doubles.
    if (std::fabs(total - RoundDigits(settings_.SumDeci, sum)) >= 0.00005)
        return FundRefusal::info(QStringLiteral("总金额和明细累计金额不等!"),
                                 QStringLiteral("EditFareSum"));
    // Without IsSelAcct an empty account passes, and SaveMaster then posts nothing.
    if (settings_.IsSelAcct && Header.AccountNo.trimmed().isEmpty())
        return FundRefusal::info(n.needAccount, QStringLiteral("EditAccount"));
    return {};
}

// Clerk and partner are stored as ids without their names, which is why undo has to look the names
// up again for a reversal.
FundRow FundItemPosting::MasterValues() const {
    const FundItemHeader& h = Header;
    FundRow m;
    m.set(QStringLiteral("Dates"), DateText(h.Dates));
    m.set(QStringLiteral("FareSum"), FundMoney(h.Total.value_or(0.0)));
    m.set(QStringLiteral("Clerk"), h.ClerkId.trimmed());
    m.set(QStringLiteral("OriginalNo"), h.OriginalNo);
    m.set(QStringLiteral("Operator"), settings_.UseName);
    m.set(QStringLiteral("Remarks"), h.Remarks);
    m.set(QStringLiteral("AccountNo"), h.AccountNo.trimmed());
    m.set(QStringLiteral("Client"), h.PartnerId.trimmed());
    m.set(QStringLiteral("Department"), h.Department.trimmed());
    // Set just for the kinds whose flag asks for it; a Fare voucher's row is written without this
    // column.
    if (names().noCalcu) m.set(QStringLiteral("NoCalcu"), h.NoCalcu ? 1 : 0);
    return m;
}

// Keeps the order of Lines, and SaveMaster writes its journal rows in that same order.
QList<FundRow> FundItemPosting::LineValues() const {
    QList<FundRow> out;
    for (const FundItemLine& l : Lines) {
        FundRow r;
        r.set(QStringLiteral("FareId"), l.FareId.trimmed());
        r.set(QStringLiteral("ItemSum"), FundMoney(l.ItemSum));
        r.set(QStringLiteral("Brief"), l.Brief);
        out << r;
    }
    return out;
}

// Item F01 with the text taxi and clerk C gives 【F01】:taxi:经办人【C】. Saving and reversing both use
// it, so their journal texts match in form.
QString FundItemPosting::brief(const QString& fareId, const QString& lineBrief,
                               const QString& clerkName) const {
    return QStringLiteral("【") + fareId + QStringLiteral("】:") + lineBrief +
           QStringLiteral(":经办人【") + clerkName + QStringLiteral("】");
}

// Gives a stored voucher's total back to its account; a reversal books the
// opposite journal rows, a modification or delete removes the stored ones.
void FundItemPosting::undo(const FundStored& stored, const QString& redNumber) {
    // An empty redNumber means the stored voucher is being replaced or deleted; a filled one is
    // the number of the reversing voucher.
    const FundItemNames& n = names();
    const FundRow& m = stored.master;
    const QString account = m.text(QStringLiteral("AccountNo"));
    // Comes before the account test, so the journal rows of this number are cleared even when the
    // stored voucher names no account. A reversal skips it, because the original rows stay.
    if (redNumber.isEmpty()) stock_.DeleteFundJournal(m.text(QStringLiteral("FundBillNo")));
    if (account.isEmpty()) return;
    // The opposite of what SaveMaster did: an expense of 100 that took the balance from 500 to 400
    // adds 100 and brings it back to 500.
    stock_.AdjustAccountBalance(n.income ? BalanceChange::Subtract : BalanceChange::Add, account,
                                m.number(QStringLiteral("FareSum")));
    if (redNumber.isEmpty()) return;
    auto name = [this](const char* table, const QString& id) {
        return MasterName(conn_, table, id);
    };
    const QString clerkName = name("Operationer", m.text(QStringLiteral("Clerk")));
    const QString partner = m.text(QStringLiteral("Client"));
    const QString partnerName = name("Client", partner);
    for (const FundRow& l : stored.lines) {
        const double amount = l.number(QStringLiteral("ItemSum"));
        // The amount keeps its sign and changes column: an expense line of 30, first booked as
        // paySum 30, is booked here as getSum 30. The row carries the red number and the business
        // date, not the original voucher's date.
        stock_.WriteFundJournal(
            {.fundBillNo = redNumber,
             .dates = settings_.SysDate,
             .brief = brief(l.text(QStringLiteral("FareId")),
                            l.value(QStringLiteral("Brief")).toString(), clerkName),
             .accountNo = account,
             .originalNo = m.text(QStringLiteral("OriginalNo")),
             .name = clerkName,
             .getSum = n.income ? 0.0 : amount,
             .paySum = n.income ? amount : 0.0,
             .opType = n.redOpType,
             .client = partner,
             .clientName = partnerName});
    }
}

// The callbacks capture this and read Header and Lines when they run, so the posting must stay
// alive and unchanged until the store has finished with them.
FundSteps FundItemPosting::Steps() {
    FundSteps s;
    s.LockRows = [this](const FundStored* stored) {
        QStringList accounts{Header.AccountNo.trimmed()};
        // A modification may move the voucher to another account, so the old and the new one are
        // locked together in one call; stored is null when there is no earlier voucher.
        if (stored) accounts << stored->master.text(QStringLiteral("AccountNo"));
        LockBalanceRows(conn_, accounts);
    };
    s.UndoStored = [this](const FundStored& stored) { undo(stored, QString()); };
    // Same work as UndoStored, since the empty number makes undo remove the journal rows;
    // ReversePostings alone passes a red number and books opposite rows.
    s.ReverseBill = [this](const FundStored& stored) { undo(stored, QString()); };
    s.ReversePostings = [this](const FundStored& stored, const QString& red) { undo(stored, red); };
    s.SaveMaster = [this](const QString& number) {
        const FundItemNames& n = names();
        const QString account = Header.AccountNo.trimmed();
        if (account.isEmpty()) return;
        stock_.AdjustAccountBalance(n.income ? BalanceChange::Add : BalanceChange::Subtract,
                                    account, FundMoney(Header.Total.value_or(0.0)));
        for (const FundItemLine& l : Lines) {
            const double amount = FundMoney(l.ItemSum);
            stock_.WriteFundJournal({.fundBillNo = number,
                                     .dates = Header.Dates,
                                     .brief = brief(l.FareId.trimmed(), l.Brief, Header.ClerkName),
                                     .accountNo = account,
                                     .originalNo = Header.OriginalNo,
                                     .name = Header.ClerkName,
                                     .getSum = n.income ? amount : 0.0,
                                     .paySum = n.income ? 0.0 : amount,
                                     .opType = n.opType,
                                     .client = Header.PartnerId.trimmed(),
                                     .clientName = Header.PartnerName});
        }
    };
    return s;
}

// SaveVoucher receives this object and so reaches Validate, MasterValues, LineValues and Steps;
// Header and Lines must be filled before the call.
QString FundItemPosting::Save(bool isNew, const QString& number, const db::RowStamp& read) {
    return SaveVoucher(store_, *this, isNew, number, settings_.SysDate, read);
}

void FundItemPosting::Delete(const QString& number, const db::RowStamp& read) {
    DeleteVoucher(store_, *this, number, read);
}

// Names the amount columns of master and lines for the store. The money postings come from undo,
// which works from the stored voucher.
QString FundItemPosting::Reverse(const QString& number) {
    return store_.Reverse(number, settings_.SysDate, {QStringLiteral("FareSum")},
                          {QStringLiteral("ItemSum")}, Steps());
}

}  // namespace erp::funds
