/*
 * Checks, posts, takes back and reverses the vouchers that pay suppliers or collect from
 * customers; one body of code serves both sides, with tables, columns and texts taken from the
 * side's names. Validate tests Header and Rows first, then the bill store calls back through Steps
 * to lock rows, undo a stored voucher and post the new head and lines. The locks must come before
 * the balances and open amounts are read, and a stored voucher must be undone before its new lines
 * are checked. The free functions at the end load, pick and allocate the rows a window edits.
 */
#include "funds/core/FundGetPay.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MasterNames.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"
#include "schema/PartnerAccounts.h"

namespace erp::funds {

using db::Connection;

namespace {

// Half of the fourth decimal, the last one FundMoney keeps: amounts 0.0001 apart count as
// different, while the noise of binary fractions does not.
constexpr double kMoneyTolerance = 0.00005;
// Settled documents named in one statement (locks, open amounts).
constexpr qsizetype kDocumentsPerStatement = 200;

// "?, ?, ..." for `count` values.
QString fgpMarks(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// These names are inserted into the SQL text with arg, because placeholders can stand only for
// values, not for tables or columns.
FundSideNames fgpNames(FundSide side) {
    FundSideNames n;
    if (side == FundSide::Pay) {
        n.module = QStringLiteral("frmFundPay");
        n.masterTable = QStringLiteral("GoodsPay");
        n.detailTable = QStringLiteral("DetailPay");
        n.partnerColumn = QStringLiteral("Supplier");
        n.balanceColumn = QStringLiteral("SBalance");
        n.firstOweColumn = QStringLiteral("SFirstOwe");
        n.documentTable = QStringLiteral("GoodsIn");
        n.documentLines = QStringLiteral("DetailGsIn");
        n.orderTable = QStringLiteral("GoodsInOrder");
        n.openView = QStringLiteral("QueryPayNot");
        n.openingRow = QStringLiteral("期初欠付");
        n.opType = QStringLiteral("进货付款");
        n.redOpType = QStringLiteral("进货付款冲红");
        // The order is the meaning of ReceiptType: 0 settles documents with money, 1 is a
        // prepayment, 2 settles documents out of the prepayment balance. PayType is stored as this
        // text and TypeOf finds it again by position, so moving or rewording an entry would make
        // stored vouchers read as another type or as none.
        n.typeNames = {QStringLiteral("应付款"), QStringLiteral("预付款"),
                       QStringLiteral("预付转应付")};
        n.balancePrefix = QStringLiteral("预付款:");
    } else {
        n.module = QStringLiteral("frmFundGet");
        n.masterTable = QStringLiteral("GoodsGet");
        n.detailTable = QStringLiteral("DetailGet");
        n.partnerColumn = QStringLiteral("Client");
        n.balanceColumn = QStringLiteral("Balance");
        n.firstOweColumn = QStringLiteral("FirstOwe");
        n.documentTable = QStringLiteral("GoodsOut");
        n.documentLines = QStringLiteral("DetailGsO");
        n.orderTable = QStringLiteral("GoodsOutOrder");
        n.openView = QStringLiteral("QueryGetNot");
        n.openingRow = QStringLiteral("期初欠收");
        n.opType = QStringLiteral("销售收款");
        n.redOpType = QStringLiteral("销售收款冲红");
        n.typeNames = {QStringLiteral("应收款"), QStringLiteral("预收款"),
                       QStringLiteral("预收转应收")};
        n.balancePrefix = QStringLiteral("预收款:");
    }
    return n;
}

bool fgpSameMoney(double a, double b) {
    return std::fabs(a - b) < kMoneyTolerance;
}

// A NULL column counts as 0, as happens in StoredSettlement when the outer join finds no row in
// the open view.
double fgpNumber(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

}  // namespace

// Both sets are built once, at the first call, and live as long as the program, so callers may
// keep the reference.
const FundSideNames& FundSideNames::Of(FundSide side) {
    static const FundSideNames pay = fgpNames(FundSide::Pay);
    static const FundSideNames get = fgpNames(FundSide::Get);
    return side == FundSide::Pay ? pay : get;
}

FundGetPayPosting::FundGetPayPosting(Connection& conn, TVQExportStock& stock, FundSide side,
                                     FundSettings settings)
    : conn_(conn),
      stock_(stock),
      side_(side),
      settings_(std::move(settings)),
      store_(conn, BillTables{FundSideNames::Of(side).masterTable,
                              FundSideNames::Of(side).detailTable, QStringLiteral("FundBillNo")}) {}

// Gives the same number as ReceiptType, or -1 when the text is not one of this side's three types;
// checkStored takes -1 as a voucher that belongs to a return.
int FundGetPayPosting::TypeOf(const QString& payType) const {
    return int(names().typeNames.indexOf(payType.trimmed()));
}

// ---------------------------------------------------------------- checks

QString FundGetPayPosting::DateQuestion() {
    return VoucherDateQuestion(conn_, Header.Dates, settings_);
}

// The first refusal ends the checks, so their order decides what the user sees. The rows' NotPay
// is the figure they were loaded with and may be out of date; saveHeader and postLine therefore
// compare again with what the database holds during the save.
FundRefusal FundGetPayPosting::Validate() {
    const bool pay = side_ == FundSide::Pay;
    const FundGetPayHeader& h = Header;
    if (FundRefusal r = CheckVoucherDate(conn_, h.Dates, settings_)) return r;
    // Amount is optional: what is refused here is an amount that was not entered, not a zero. When
    // both values are missing, the cursor goes to the partner.
    if (h.PartnerId.trimmed().isEmpty() || !h.Amount)
        return FundRefusal::info(
            pay ? QStringLiteral("请输入供应商和付款金额,否则不能保存!")
                : QStringLiteral("请输入客户编码和收款金额,不能保存!"),
            h.PartnerId.trimmed().isEmpty() ? names().partnerColumn : QStringLiteral("EditPay"));
    const double amount = FundMoney(*h.Amount);
    const QString needAccount = pay ? QStringLiteral("请先选择付款帐号,否则不能保存!")
                                    : QStringLiteral("请先选择收款帐号,否则不能保存!");
    const bool noAccount = h.AccountNo.trimmed().isEmpty();
    // A prepayment settles no document, so the row checks below do not concern it. It needs an
    // account whatever IsSelAcct says; type 0 needs one only with that setting on, and type 2
    // needs none because no account moves.
    if (h.ReceiptType == 1) {
        if (noAccount) return FundRefusal::info(needAccount, QStringLiteral("EditAccount"));
        return {};
    }
    if (Rows.isEmpty())
        return FundRefusal::info(
            pay ? QStringLiteral("请点击选择'选择未付款进货单'对单付款,否则不能保存!")
                : QStringLiteral("请点击'选择未收款销售单据'对单付款,否则不能保存!"));
    double settled = 0;
    for (const SettleRow& r : Rows) settled += r.ThisPay;
    // Only ThisPay has to add up to the amount, as a discount is not money paid. The sum is
    // rounded first to clear the noise of adding: with SumDeci 2, rows of 33.33, 33.33 and 33.34
    // match an amount of 100.
    const bool mismatch = !fgpSameMoney(amount, RoundDigits(settings_.SumDeci, settled));
    const bool accountMissing = h.ReceiptType == 0 && settings_.IsSelAcct && noAccount;
    // The two sides make the same two tests in opposite order. When both fail, paying reports the
    // mismatch and receiving reports the missing account.
    if (pay) {
        if (mismatch)
            return FundRefusal::info(
                QStringLiteral("总金额和对单本次付款金额累计不相等,请重新分配!"));
        if (accountMissing) return FundRefusal::info(needAccount, QStringLiteral("EditAccount"));
    } else {
        if (accountMissing) return FundRefusal::info(needAccount, QStringLiteral("EditAccount"));
        if (mismatch)
            return FundRefusal::info(
                QStringLiteral("收款总金额和对单本次收款金额累计不相等,请重新分配!"));
    }
    const QString thisWord = pay ? QStringLiteral("本次付款") : QStringLiteral("本次收款");
    const QString openWord = pay ? QStringLiteral("未付金额") : QStringLiteral("未收金额");
    for (const SettleRow& r : Rows) {
        if (r.ThisPay < 0 || r.ThisDecSum < 0)
            return FundRefusal::info(
                QStringLiteral("单据%1的%2和本次优惠不能小于0!").arg(r.BillNo, thisWord));
        // Payment and discount together may use up what is open but not exceed it: with NotPay
        // 100, a payment of 95 and a discount of 5 pass, while 95 and 5.01 are refused.
        if (r.ThisPay + r.ThisDecSum > r.NotPay + kMoneyTolerance)
            return FundRefusal::info(QStringLiteral("单据%1的%2和本次优惠合计超过%3,请重新分配!")
                                         .arg(r.BillNo, thisWord, openWord));
    }
    // This gives the user an early answer only. Another voucher may still draw on the balance
    // before the save has locked the partner's row, which is why saveHeader repeats the test.
    if (h.ReceiptType == 2) {
        const double balance = PartnerPrepayment(conn_, side_, h.PartnerId.trimmed());
        if (amount > balance + kMoneyTolerance)
            return FundRefusal::info(pay ? QStringLiteral("预付款余额不足,不能转应付!")
                                         : QStringLiteral("预收款余额不足,不能转应收!"),
                                     QStringLiteral("EditPay"));
    }
    return {};
}

// Runs the same test as the CheckStored step for a modification and turns its exception into text,
// so the answer is available without starting a save. Empty means the test found no objection;
// exceptions other than Refusal pass through.
QString FundGetPayPosting::WrittenByDocument(const QString& number) {
    const FundStored stored = store_.ReadStored(number);
    try {
        checkStored(stored, BillStore::Action::Modify);
    } catch (const Refusal& r) {
        return r.message();
    }
    return {};
}

// Throws when a stored voucher may not be changed from here. A delete is refused only for a type
// outside typeNames. A modification is also refused when a goods document (type 0) or an order
// (type 1) carries this voucher's number, because the voucher then mirrors a payment entered
// there; a delete is allowed, since undo clears that link.
void FundGetPayPosting::checkStored(const FundStored& stored, BillStore::Action action) {
    const bool pay = side_ == FundSide::Pay;
    const bool modify = action == BillStore::Action::Modify;
    const QString number = stored.master.text(QStringLiteral("FundBillNo"));
    const int type = TypeOf(stored.master.text(QStringLiteral("PayType")));
    // Vouchers of returns belong to the returns.
    if (type < 0)
        throw Refusal(modify ? QStringLiteral("此单为退货冲款单,不能修改!")
                             : QStringLiteral("此单为退货冲款单,不能删除!"));
    if (!modify) return;  // a document's own voucher may still be deleted here
    const FundSideNames& n = names();
    auto writtenBy = [&](const QString& table) {
        return conn_
                   .scalar(
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FundBillNo = ?").arg(table),
                       {number})
                   .toInt() > 0;
    };
    if (type == 0 && writtenBy(n.documentTable))
        throw Refusal(pay ? QStringLiteral("此单为进货单直接付款,不能修改!")
                          : QStringLiteral("此单为销售单直接收款,不能修改!"));
    if (type == 1 && writtenBy(n.orderTable))
        throw Refusal(pay ? QStringLiteral("此单为订货单直接预付款,不能修改!")
                          : QStringLiteral("此单为订货单直接预收款,不能修改!"));
}

// ---------------------------------------------------------------- values

FundRow FundGetPayPosting::MasterValues() const {
    const FundSideNames& n = names();
    const FundGetPayHeader& h = Header;
    // The clamp keeps typeNames.at within its three entries. saveHeader clamps in the same way, so
    // the stored type and the postings made for it agree.
    const int type = std::clamp(h.ReceiptType, 0, 2);
    FundRow m;
    m.set(QStringLiteral("Dates"), DateText(h.Dates));
    m.set(n.partnerColumn, h.PartnerId.trimmed());
    m.set(QStringLiteral("PayType"), n.typeNames.at(type));
    m.set(QStringLiteral("PaySum"), FundMoney(h.Amount.value_or(0.0)));
    m.set(QStringLiteral("Operator"), settings_.UseName);
    m.set(QStringLiteral("OriginalNo"), h.OriginalNo);
    m.set(QStringLiteral("Remarks"), h.Remarks);
    // Type 2 only moves prepayment to settled documents, and saveHeader books no account for it,
    // so an account still selected in the window is not stored.
    m.set(QStringLiteral("AccountNo"), type == 2 ? QString() : h.AccountNo.trimmed());
    m.set(QStringLiteral("Clerk"), h.ClerkId.trimmed());
    m.set(QStringLiteral("Department"), h.Department.trimmed());
    return m;
}

// A prepayment is stored without lines even when Rows still holds some. The other types store each
// row, including those with nothing paid or granted.
QList<FundRow> FundGetPayPosting::LineValues() const {
    QList<FundRow> lines;
    if (Header.ReceiptType == 1) return lines;
    for (const SettleRow& r : Rows) {
        FundRow l;
        l.set(QStringLiteral("BillNo"), r.BillNo);
        l.set(QStringLiteral("ThisPay"), FundMoney(r.ThisPay));
        l.set(QStringLiteral("ThisDecSum"), FundMoney(r.ThisDecSum));
        lines << l;
    }
    return lines;
}

// ---------------------------------------------------------------- steps

FundSteps FundGetPayPosting::Steps() {
    // The callbacks keep a pointer to this posting and read Header and Rows when they run, so the
    // posting must outlive the steps and its contents must not change until the store is done.
    FundSteps s;
    s.CheckStored = [this](const FundStored& stored, BillStore::Action a) {
        checkStored(stored, a);
    };
    s.CheckReverse = [this](const FundStored& stored) {
        const int type = TypeOf(stored.master.text(QStringLiteral("PayType")));
        if (type != 0 && type != 1) throw Refusal(QStringLiteral("此种单不能红冲!"));
    };
    s.LockRows = [this](const FundStored* stored) { lockRows(stored); };
    // The three ways of undoing differ in what stays behind. UndoStored leaves goods documents and
    // orders linked to the voucher and removes the journal rows itself. ReverseBill also clears
    // those links, and undo removes the journal rows. ReversePostings clears the links but keeps
    // the journal rows and books an opposite one under the red number.
    s.UndoStored = [this](const FundStored& stored) {
        undo(stored, false, QString());
        stock_.DeleteFundJournal(stored.master.text(QStringLiteral("FundBillNo")));
    };
    s.SaveMaster = [this](const QString& number) { saveHeader(number); };
    s.PostLine = [this](const FundRow& line, const QString&) { postLine(line); };
    s.ReverseBill = [this](const FundStored& stored) { undo(stored, true, QString()); };
    s.ReversePostings = [this](const FundStored& stored, const QString& red) {
        undo(stored, true, red);
    };
    return s;
}

// Takes the locks in one order: accounts, partners, then goods documents. A stored voucher adds
// its old account, partner and documents to those of Header and Rows, because undoing it changes
// them as well. Without PostgreSQL, only the remembered open amounts are reset.
void FundGetPayPosting::lockRows(const FundStored* stored) {
    const FundSideNames& n = names();
    QStringList accounts{Header.AccountNo.trimmed()};
    QStringList partners{Header.PartnerId.trimmed()};
    QStringList documents;
    for (const SettleRow& r : Rows) documents << r.BillNo;
    if (stored) {
        accounts << stored->master.text(QStringLiteral("AccountNo"));
        partners << stored->master.text(n.partnerColumn);
        for (const FundRow& l : stored->lines) documents << l.text(QStringLiteral("BillNo"));
    }
    // Amounts remembered from an earlier save with this posting must not be used again, as other
    // vouchers may have settled the same documents since.
    openAmounts_.clear();
    openAmountsRead_ = false;
    LockBalanceRows(conn_, accounts, partners);
    if (!conn_.dialect().isPostgres()) return;
    // A new voucher reads what is open on its documents as it locks them: no
    // stored lines of its own are taken back before its lines are checked.
    if (!stored) {
        readOpenAmounts(true);
        return;
    }
    // A stored voucher's own lines still count as paid here, so the documents are only locked and
    // postLine reads the amounts later. If this voucher paid 60 of a document of 100, reading now
    // would show 40 open and refuse to keep the 60; once its lines are gone, 100 is open.
    documents.removeAll(n.openingRow);
    documents.removeAll(QString());
    std::sort(documents.begin(), documents.end());
    documents.removeDuplicates();
    // The documents in one statement, locked in number order, so that two
    // workstations settling some of the same documents never deadlock.
    for (qsizetype from = 0; from < documents.size(); from += kDocumentsPerStatement) {
        // 450 documents go out in statements of 200, 200 and 50. The list is sorted before it is
        // cut, so the batches follow one another in order too.
        const QStringList some = documents.mid(from, kDocumentsPerStatement);
        conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT BillNo FROM %1 WHERE BillNo IN "
                                    "(%2) ORDER BY BillNo FOR UPDATE) d")
                         .arg(n.documentTable, fgpMarks(some.size())),
                     QVariantList(some.cbegin(), some.cend()));
    }
}

// Works out what is open on each document in Rows: the line total less returns, less discounts,
// less payments. A total of 1000 with 100 returned, 20 discounted and 500 paid gives 380. A number
// the document table lacks gets no entry, which postLine takes as a missing document. The opening
// row is no document and is looked up in postLine instead.
void FundGetPayPosting::readOpenAmounts(bool lock) {
    const FundSideNames& n = names();
    openAmounts_.clear();
    openAmountsRead_ = true;
    QStringList documents;
    for (const SettleRow& r : Rows) documents << r.BillNo.trimmed();
    documents.removeAll(n.openingRow);
    documents.removeAll(QString());
    std::sort(documents.begin(), documents.end());
    documents.removeDuplicates();
    for (qsizetype from = 0; from < documents.size(); from += kDocumentsPerStatement) {
        // With lock set, the same query also locks the document rows in number order, so that no
        // other voucher can settle them between the reading and the locking.
        const QStringList some = documents.mid(from, kDocumentsPerStatement);
        // Paid as the open lists count it: a return's set-off is already in
        // BackSum, a refund of a return gives back what was paid.
        const QList<QVariantList> open = conn_.rows(
            QStringLiteral(
                "SELECT m.BillNo, COALESCE((SELECT SUM(l.Sums) - SUM(COALESCE(l.BackSum, 0)) "
                "FROM %1 l WHERE l.BillNo = m.BillNo), 0) - COALESCE(m.DecSum, 0) - (%2) "
                "FROM %3 m WHERE m.BillNo IN (%4)%5")
                .arg(n.documentLines,
                     schema::DocumentPaidAmount(side_ == FundSide::Get, QStringLiteral("m.BillNo")),
                     n.documentTable, fgpMarks(some.size()),
                     lock ? QStringLiteral(" ORDER BY m.BillNo FOR UPDATE OF m") : QString()),
            QVariantList(some.cbegin(), some.cend()));
        for (const QVariantList& row : open)
            openAmounts_.insert(row.at(0).toString().trimmed(), fgpNumber(row.at(1)));
    }
}

QString FundGetPayPosting::journalBrief(const QString& account, const QString& partnerName,
                                        const QString& clerkName) const {
    // Account 1002, partner P1 and clerk C1 give 【1002】付款给【P1】:C1 for a payment and 【1002】从【P1】收款
    // :C1 for a receipt.
    if (side_ == FundSide::Pay)
        return QStringLiteral("【") + account + QStringLiteral("】付款给【") + partnerName +
               QStringLiteral("】:") + clerkName;
    return QStringLiteral("【") + account + QStringLiteral("】从【") + partnerName +
           QStringLiteral("】收款 :") + clerkName;
}

// Takes a stored voucher's postings back: the prepayment balance, the
// discounts it granted and its account movement; a delete or a reversal also
// frees the goods document or order that wrote it. A modification or delete
// removes the journal rows (the caller), a reversal books the opposite one.
void FundGetPayPosting::undo(const FundStored& stored, bool release, const QString& redNumber) {
    const FundSideNames& n = names();
    // Every figure comes from the stored voucher and not from Header or Rows, which in a
    // modification already hold the new contents.
    const FundRow& m = stored.master;
    const QString number = m.text(QStringLiteral("FundBillNo"));
    const int type = TypeOf(m.text(QStringLiteral("PayType")));
    const double amount = m.number(QStringLiteral("PaySum"));
    const QString partner = m.text(n.partnerColumn);
    const QString account = m.text(QStringLiteral("AccountNo"));
    const bool pay = side_ == FundSide::Pay;

    // The signs are the opposite of those in saveHeader: undoing a prepayment of 500 takes 500 off
    // the partner's balance, and undoing a type 2 voucher of 500 gives 500 back. Type 0 did not
    // touch this balance.
    if (type == 1 || type == 2)
        AddToStoredFigure(conn_, QStringLiteral("Client"), n.balanceColumn, QStringLiteral("Id"),
                          partner, type == 1 ? -amount : amount, PartnerBalanceCaption(partner));
    // The update finds its rows by the voucher number they carry, so it changes nothing when no
    // document or order refers to this voucher. A modification skips this step and leaves the
    // links in place.
    if (release) {
        if (type == 0)
            conn_.execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE FundBillNo = ?")
                    .arg(n.documentTable,
                         db::RaisingRowStamp(conn_, n.documentTable,
                                             QStringLiteral("PaySum = 0, FundBillNo = ''"))),
                {number});
        else if (type == 1)
            conn_.execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE FundBillNo = ?")
                    .arg(n.orderTable,
                         db::RaisingRowStamp(
                             conn_, n.orderTable,
                             QStringLiteral("AccountNo = '', PaySum = 0, FundBillNo = ''"))),
                {number});
    }
    for (const FundRow& l : stored.lines) {
        const double dec = l.number(QStringLiteral("ThisDecSum"));
        const QString doc = l.text(QStringLiteral("BillNo"));
        // postLine changed nothing on the document except its discount, so only that is taken
        // back. The opening row has no row in the document table to correct.
        if (dec == 0 || doc == n.openingRow) continue;
        conn_.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?")
                .arg(n.documentTable,
                     db::RaisingRowStamp(conn_, n.documentTable,
                                         QStringLiteral("DecSum = COALESCE(DecSum, 0) - ?"))),
            {dec, doc});
    }
    // A reversal moves the account back and records that as a journal row of its own, dated with
    // the business date rather than the voucher's. Reversing a payment of 300 adds 300 to the
    // account and shows it as getSum. The stored voucher holds codes, so the names are looked up
    // for the text.
    if (!redNumber.isEmpty()) {
        if ((type == 0 || type == 1) && !account.isEmpty()) {
            stock_.AdjustAccountBalance(pay ? BalanceChange::Add : BalanceChange::Subtract, account,
                                        amount);
            const QString partnerName = MasterName(conn_, "Client", partner);
            stock_.WriteFundJournal(
                {.fundBillNo = redNumber,
                 .dates = settings_.SysDate,
                 .brief = journalBrief(
                     account, partnerName,
                     MasterName(conn_, "Operationer", m.text(QStringLiteral("Clerk")))),
                 .accountNo = account,
                 .originalNo = m.text(QStringLiteral("OriginalNo")),
                 .name = partnerName,
                 .getSum = pay ? amount : 0.0,
                 .paySum = pay ? 0.0 : amount,
                 .opType = n.redOpType,
                 .client = partner,
                 .clientName = partnerName});
        }
        // Leaving here skips the removal of journal rows below, so the original entry stays beside
        // the opposite one.
        return;
    }
    if (release) stock_.DeleteFundJournal(number);
    // A type 0 voucher may have been stored without an account when IsSelAcct was off; no account
    // was moved then, so there is nothing to move back.
    if ((type == 0 || type == 1) && !account.isEmpty())
        stock_.AdjustAccountBalance(pay ? BalanceChange::Add : BalanceChange::Subtract, account,
                                    amount);
}

// Posts what belongs to the voucher as a whole. Type 0 moves only the account, type 1 the account
// and the prepayment, type 2 only the prepayment. A supplier prepayment of 500 adds 500 to
// SBalance, takes 500 from the account and writes a journal row with paySum 500; undo must mirror
// any change made here.
void FundGetPayPosting::saveHeader(const QString& number) {
    const FundSideNames& n = names();
    const FundGetPayHeader& h = Header;
    const bool pay = side_ == FundSide::Pay;
    const int type = std::clamp(h.ReceiptType, 0, 2);
    const double amount = FundMoney(h.Amount.value_or(0.0));
    const QString partner = h.PartnerId.trimmed();
    if (type == 2) {
        // Read with the partner's row locked: what another voucher used
        // meanwhile is no longer there.
        const double balance = PartnerPrepayment(conn_, side_, partner);
        if (amount > balance + kMoneyTolerance)
            throw Refusal(pay ? QStringLiteral("预付款余额不足,不能转应付!")
                              : QStringLiteral("预收款余额不足,不能转应收!"),
                          QStringLiteral("EditPay"));
    }
    if (type == 1 || type == 2) {
        const int changed = AddToStoredFigure(
            conn_, QStringLiteral("Client"), n.balanceColumn, QStringLiteral("Id"), partner,
            type == 1 ? amount : -amount, PartnerBalanceCaption(partner));
        // The number of changed rows also serves as the test that the partner exists: zero means
        // no Client row has this Id.
        if (changed == 0) throw Refusal(QStringLiteral("往来单位不存在：%1").arg(partner));
    }
    const QString account = h.AccountNo.trimmed();
    // Without an account there is neither a balance to move nor a journal row to write. This must
    // come after the prepayment posting above, which type 2 needs.
    if (type == 2 || account.isEmpty()) return;
    stock_.AdjustAccountBalance(pay ? BalanceChange::Subtract : BalanceChange::Add, account,
                                amount);
    stock_.WriteFundJournal({.fundBillNo = number,
                             .dates = h.Dates,
                             .brief = journalBrief(account, h.PartnerName, h.ClerkName),
                             .accountNo = account,
                             .originalNo = h.OriginalNo,
                             .name = h.PartnerName,
                             .getSum = pay ? 0.0 : amount,
                             .paySum = pay ? amount : 0.0,
                             .opType = n.opType,
                             .client = partner,
                             .clientName = h.PartnerName});
}

// Checks one line against the database and then posts its discount. The paid part is written to no
// document column here, as what is open is worked out from the settlement lines. The tests repeat
// those of Validate, because the rows' NotPay may be older than the payments of other vouchers.
void FundGetPayPosting::postLine(const FundRow& line) {
    const FundSideNames& n = names();
    const bool pay = side_ == FundSide::Pay;
    const QString doc = line.text(QStringLiteral("BillNo"));
    const double thisPay = line.number(QStringLiteral("ThisPay"));
    const double thisDec = line.number(QStringLiteral("ThisDecSum"));
    const QString thisWord = pay ? QStringLiteral("本次付款") : QStringLiteral("本次收款");
    if (thisPay < 0 || thisDec < 0)
        throw Refusal(QStringLiteral("单据%1的%2和本次优惠不能小于0!").arg(doc, thisWord));
    // A line that neither pays nor grants anything uses up nothing, so it needs no open amount.
    if (thisPay + thisDec > 0) {
        // What is open on the document now, every other voucher counted (this
        // voucher's stored lines are gone by now).
        QVariant open;
        // The opening row stands for what was owed at the start and has the same BillNo for every
        // partner, so the voucher is joined in to count only this partner's settlements. With 800
        // owed at the start, 300 paid and 50 granted since, 450 is open.
        if (doc == n.openingRow) {
            open = conn_.scalar(
                QStringLiteral(
                    "SELECT COALESCE(c.%1, 0) - COALESCE((SELECT SUM(p.ThisPay + "
                    "COALESCE(p.ThisDecSum, 0)) FROM %2 p JOIN %3 v ON v.FundBillNo = p.FundBillNo "
                    "WHERE p.BillNo = ? AND v.%4 = c.Id), 0) FROM Client c WHERE c.Id = ?")
                    .arg(n.firstOweColumn, n.detailTable, n.masterTable, n.partnerColumn),
                {doc, Header.PartnerId.trimmed()});
        } else {
            // Read once, at the first line (or as a new voucher locked its
            // documents): the lines are written after the last one is checked.
            if (!openAmountsRead_) readOpenAmounts();
            const auto it = openAmounts_.constFind(doc);
            if (it != openAmounts_.constEnd()) open = it.value();
        }
        // The value is null when the partner has no Client row, for the opening row, or when the
        // document was not found by readOpenAmounts.
        if (open.isNull()) throw Refusal(QStringLiteral("单据%1不存在,不能保存!").arg(doc));
        // A document named on two lines is measured against what the first one left: with 100
        // open, a line of 60 leaves 40, and a second line of 50 is refused.
        if (thisPay + thisDec > open.toDouble() + kMoneyTolerance)
            throw Refusal(QStringLiteral("单据%1的%2和本次优惠合计超过%3,请重新分配!")
                              .arg(doc, thisWord,
                                   pay ? QStringLiteral("未付金额") : QStringLiteral("未收金额")));
        // This line settles and grants that much of it.
        if (doc != n.openingRow) openAmounts_[doc] -= thisPay + thisDec;
    }
    // The discount was already taken off the remembered amount above. It is not counted twice,
    // because the amounts are not read again during this save.
    if (thisDec != 0 && doc != n.openingRow)
        conn_.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?")
                .arg(n.documentTable,
                     db::RaisingRowStamp(conn_, n.documentTable,
                                         QStringLiteral("DecSum = COALESCE(DecSum, 0) + ?"))),
            {thisDec, doc});
}

// ---------------------------------------------------------------- transactions

QString FundGetPayPosting::Save(bool isNew, const QString& number, const db::RowStamp& read) {
    return SaveVoucher(store_, *this, isNew, number, settings_.SysDate, read);
}

void FundGetPayPosting::Delete(const QString& number, const db::RowStamp& read) {
    DeleteVoucher(store_, *this, number, read);
}

QString FundGetPayPosting::Reverse(const QString& number) {
    // The store is given only the steps, so Validate does not run; undo takes the figures from the
    // stored voucher. The named columns are the amounts that MasterValues and LineValues write to
    // the master and the lines.
    return store_.Reverse(number, settings_.SysDate, {QStringLiteral("PaySum")},
                          {QStringLiteral("ThisPay"), QStringLiteral("ThisDecSum")}, Steps());
}

// ---------------------------------------------------------------- reads

QList<SettleRow> OpenDocuments(Connection& conn, FundSide side, const QString& partnerId) {
    // Lists what is still open for the partner, with the opening row first and the documents after
    // it by date. The comparison uses the absolute value, so a document with more settled than due
    // is listed too. The limit in the SQL equals kMoneyTolerance and should change together with
    // it.
    const FundSideNames& n = FundSideNames::Of(side);
    QSqlQuery q = conn.select(
        QStringLiteral(
            "SELECT BillNo, Dates, TotalSum, BackSum, DecSum, PaySum FROM %1 WHERE %2 = ? "
            "AND ABS(TotalSum - BackSum - DecSum - PaySum) > 0.00005 ORDER BY CASE WHEN BillNo = ? "
            "THEN 0 ELSE 1 END, Dates, BillNo")
            .arg(n.openView, n.partnerColumn),
        {partnerId, n.openingRow});
    QList<SettleRow> rows;
    while (q.next()) {
        SettleRow r;
        r.BillNo = q.value(0).toString().trimmed();
        r.Dates = DateFromText(q.value(1).toString());
        r.TotalSum = fgpNumber(q.value(2));
        r.BackSum = fgpNumber(q.value(3));
        r.DecSum = fgpNumber(q.value(4));
        r.BePay = fgpNumber(q.value(5));
        r.NotPay = FundMoney(r.TotalSum - r.BackSum - r.DecSum - r.BePay);
        rows << r;
    }
    return rows;
}

QList<SettleRow> StoredSettlement(Connection& conn, FundSide side, const QString& number) {
    // Rebuilds the rows as they stood before this voucher. For a document of 1000 with 500 paid by
    // earlier vouchers, where this one paid 300 and granted 20, the view's DecSum of 20 becomes 0
    // and NotPay is 500, so the 320 still fits. The outer join keeps lines whose document is not
    // in the view, and it also matches the partner because all partners share the opening row's
    // number. The bound values follow the question marks in text order.
    const FundSideNames& n = FundSideNames::Of(side);
    const QString partner = conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE FundBillNo = ?")
                                            .arg(n.partnerColumn, n.masterTable),
                                        {number})
                                .toString()
                                .trimmed();
    // BePay: what the party's vouchers numbered before this one settled on
    // the document.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT d.BillNo, d.ThisPay, d.ThisDecSum, v.Dates, v.TotalSum, v.BackSum, "
                       "v.DecSum, COALESCE((SELECT SUM(p.ThisPay) FROM %1 p JOIN %4 e ON "
                       "e.FundBillNo = p.FundBillNo WHERE p.BillNo = d.BillNo AND e.%3 = ? AND "
                       "e.FundBillNo < ?), 0) FROM %1 d LEFT JOIN %2 v ON v.BillNo = d.BillNo AND "
                       "v.%3 = ? WHERE d.FundBillNo = ? ORDER BY d.Id")
            .arg(n.detailTable, n.openView, n.partnerColumn, n.masterTable),
        {partner, number, partner, number});
    QList<SettleRow> rows;
    while (q.next()) {
        SettleRow r;
        r.BillNo = q.value(0).toString().trimmed();
        r.ThisPay = fgpNumber(q.value(1));
        r.ThisDecSum = fgpNumber(q.value(2));
        r.Dates = DateFromText(q.value(3).toString());
        r.TotalSum = fgpNumber(q.value(4));
        r.BackSum = fgpNumber(q.value(5));
        // The document's discount without this voucher's own, so that the
        // row stays open by what this voucher settles and grants.
        r.DecSum = FundMoney(fgpNumber(q.value(6)) - r.ThisDecSum);
        r.BePay = FundMoney(fgpNumber(q.value(7)));
        r.NotPay = FundMoney(r.TotalSum - r.BackSum - r.BePay - r.DecSum);
        rows << r;
    }
    return rows;
}

// Returns only the rows to add, not the combined grid. With A and B in the grid and B, C and C
// picked, the result is a single C. Its payment and discount start at 0, so amounts carried by the
// picked row do not slip into the voucher.
QList<SettleRow> AddPickedRows(const QList<SettleRow>& grid, const QList<SettleRow>& picked) {
    QList<SettleRow> out;
    for (const SettleRow& p : picked) {
        bool there = false;
        for (const SettleRow& g : grid) there = there || g.BillNo == p.BillNo;
        for (const SettleRow& o : out) there = there || o.BillNo == p.BillNo;
        if (!there) {
            SettleRow r = p;
            r.ThisPay = 0;
            r.ThisDecSum = 0;
            out << r;
        }
    }
    return out;
}

// Fills the rows from the top until the amount is used up: 100 over rows open by 60, 30 and 50
// gives 60, 30 and 10. What exceeds the open total is not assigned, so 200 over the same rows
// leaves 60 over, and Validate then refuses the mismatch.
void AllocateAmount(QList<SettleRow>& rows, double amount) {
    double remaining = FundMoney(amount);
    for (SettleRow& r : rows) {
        if (remaining <= 0) break;  // the rows after keep what they hold
        if (remaining > r.NotPay) {
            r.ThisPay = r.NotPay;
            // Rounding at each step makes the remainder of an exact split 0, so that no tiny
            // binary rest is assigned to the next row.
            remaining = FundMoney(remaining - r.ThisPay);
        } else {
            r.ThisPay = remaining;
            remaining = 0;
        }
    }
}

// Reads SBalance or Balance without taking a lock. A caller that acts on the figure, as saveHeader
// does, must already have locked the partner's row through lockRows.
double PartnerPrepayment(Connection& conn, FundSide side, const QString& partnerId) {
    return fgpNumber(conn.scalar(QStringLiteral("SELECT %1 FROM Client WHERE Id = ?")
                                     .arg(FundSideNames::Of(side).balanceColumn),
                                 {partnerId}));
}

// Adds to TmpFund without creating or emptying it, so the table must already exist and rows from
// an earlier call stay. A date that is not valid is stored as empty text.
void AppendSettleRows(Connection& work, const QList<SettleRow>& rows) {
    for (const SettleRow& r : rows)
        work.execute(
            QStringLiteral(
                "INSERT INTO TmpFund (BillNo, Dates, TotalSum, BackSum, BePay, DecSum, NotPay, "
                "ThisPay, ThisDecSum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.BillNo, r.Dates.isValid() ? DateText(r.Dates) : QString(), r.TotalSum, r.BackSum,
             r.BePay, r.DecSum, r.NotPay, r.ThisPay, r.ThisDecSum});
}

// Creates the list table at first use and replaces its contents at each call, with no row marked
// as chosen. AUTOINCREMENT is SQLite syntax, so the work connection must be SQLite. Deleting the
// rows does not restart Id, so the numbers go on rising from one fill to the next, still in the
// order of the given rows.
void FillOpenDocumentList(Connection& work, const QList<SettleRow>& rows) {
    work.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TmpSelBill (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "BillNo VARCHAR(20), Dates VARCHAR(10), TotalSum REAL DEFAULT 0, BackSum REAL DEFAULT 0, "
        "DecSum REAL DEFAULT 0, BePay REAL DEFAULT 0, NotPay REAL DEFAULT 0, "
        "IsSettle INTEGER DEFAULT 0)"));
    work.execute(QStringLiteral("DELETE FROM TmpSelBill"));
    for (const SettleRow& r : rows)
        work.execute(
            QStringLiteral("INSERT INTO TmpSelBill (BillNo, Dates, TotalSum, BackSum, DecSum, "
                           "BePay, NotPay, IsSettle) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
            {r.BillNo, r.Dates.isValid() ? DateText(r.Dates) : QString(), r.TotalSum, r.BackSum,
             r.DecSum, r.BePay, r.NotPay});
}

}  // namespace erp::funds
