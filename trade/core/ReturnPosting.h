#pragma once

// The purchase return and the sales return without a window: what their
// header holds, the checks before the save, and the steps of the save and the
// delete (as BillSteps for BillStore).
//
// Purchase return (GoodsInT / DetailGsInT, "JT"): each line leaves the stock
// at its own amount: Sums - TaxSums at a tax rate of 17 % or 13 %, else Sums;
// an emptied stock row takes the line's unit cost. Sales return (GoodsOutT /
// DetailGsOutT, "XT"): each line comes back at the stock's current cost; a
// line saved before keeps the cost it first came back with.
// Each line writes its quantity, amount and cost into the follow-up of the
// source line (BackQty, BackSum, BCostSum of the first line of its goods on
// the source document): a later return of that line replaces them, a deleted
// return sets them to 0, a modification writes them again.
// The settlement is a voucher under the kind's "FK" / "SK" number: a refund
// ("直接退款", PayType "退货", minus the total, naming the return) moves the
// account and writes the money journal; a set-off ("退款冲减应付款" /
// "退款冲减应收款", "退货冲应付" / "退货冲应收", the total, naming the
// source) moves no money. Before the save, a refund is refused when it is
// above what the source was paid (every settlement row naming it), a set-off
// when it is above the source's total less that.
//
// A red reversal, or a return that has been reversed, is neither changed,
// copied nor deleted.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

enum class ReturnKind { Purchase, Sales };

struct ReturnNames {
    QString module;         // "FrmBillInT" / "FrmBillOutT"
    QString masterTable;    // "GoodsInT" / "GoodsOutT"
    QString detailTable;    // "DetailGsInT" / "DetailGsOutT"
    QString partnerColumn;  // "Supplier" / "Client"
    QString sourceColumn;   // "BillInno" / "BillOutNo"
    QString sourceMaster;   // "GoodsIn" / "GoodsOut"
    QString sourceDetail;   // "DetailGsIn" / "DetailGsO"
    QString moneyTable;     // "GoodsPay" / "GoodsGet"
    QString moneyDetail;    // "DetailPay" / "DetailGet"
    QString setOffType;     // "退货冲应付" / "退货冲应收"
    QString opening;        // "期初欠付" / "期初欠收"
    QString lineView;       // "QueryInBack" / "QueryOutBack"
    bool purchase = true;
    static const ReturnNames& Of(ReturnKind kind);
};

struct ReturnHeader {
    QDate Dates;
    QString PartnerId;    // the lookup edit's Hint
    QString PartnerName;  // its text
    QString ClerkId;
    QString ClerkName;
    QString OriginalNo;
    QString Department;
    QString SourceNo;     // EditInno / EditOutNo (trimmed, upper case when saved)
    bool Refund = true;   // Radio1 "直接退款"; false: the set-off
    QString AccountNo;    // EditAccount (a refund's)
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums

    QString Source() const { return SourceNo.trimmed().toUpper(); }
};

class ReturnPosting {
  public:
    ReturnPosting(db::Connection& conn, TVQExportStock& stock, ReturnKind kind);

    ReturnKind kind() const { return kind_; }
    const ReturnNames& names() const { return ReturnNames::Of(kind_); }

    ReturnHeader Header;
    // Cost prices entered in the cost prompt (key: StockKey): the save creates
    // the goods' stock row in its warehouse at that price (CheckOutgoingCost).
    QHash<QString, double> CostPrompts;

    // The checks before the save; the first refusal is returned. `editNo` is
    // the stored number of a modified return. Sets Header.TotalSum when all
    // pass. Writes nothing.
    DocRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo,
                        const DocAsk& ask = {});

    // The steps of the save (isNew: add state) and of the delete of `billNo`.
    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

    // The steps one by one. ReverseLine takes one stored return line (BillNo,
    // ItemIndex, GoodsId, StorageNo, Quantity, Sums, CostSum, OldBillNo) back
    // out of the books: its stock movement at its stored cost, its stock
    // journal row, and its follow-up on the source line set to 0. It runs
    // inside the caller's transaction; the red reversal of a return calls it too.
    void SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void PostLine(db::DataSet& line);
    void BeforeDeleteBill(const QString& billNo);
    void ReverseLine(db::DataSet& storedLine);

    // The money side of the red reversal of the stored return `billNo`,
    // inside the caller's transaction: a new voucher on the business date
    // under the next "FK" / "SK" number cancels the return's own (which stays
    // as it is). A refund is cancelled by a voucher "退货冲红" of the total
    // naming the return, which takes the money back out of (purchase) or
    // puts it back into (sales) the refund account and journals it; a
    // set-off by a voucher of the set-off's type of minus the total against
    // the source. A return of any other refund kind wrote no voucher and gets
    // none. Returns the new voucher's number (empty: none).
    QString ReverseSettlement(const QString& billNo);

    // The settlement voucher the last save wrote or kept.
    const QString& PaymentNo() const { return paymentNo_; }

  private:
    // The refusal of the settlement limits (empty when the return passes);
    // `lock`: the source row is locked first (inside the save).
    QString settlementRefusal(double total, bool refund, bool lock);
    // Adds `sign` times the line's quantity, amount and cost to the follow-up
    // of the source line.
    void follow(const QString& source, const QString& goods, double qty, double sums,
                double costSum, int sign);

    db::Connection& conn_;
    TVQExportStock& stock_;
    ReturnKind kind_;
    QString currentBillNo_;
    QString paymentNo_;
    bool isNew_ = true;
    int lineIndex_ = 0;
    QList<double> costsAtStart_;
};

// ---- checks of the form's buttons (read only)
// "修改": "此单是红冲单,不能修改!"; "复制": "此单是红冲单,无法复制!";
// "删除": "此单是红冲单,不能删除!" (Plain).
DocRefusal CanModifyReturn(db::Connection& conn, ReturnKind kind, const QString& billNo);
DocRefusal CanCopyReturn(db::Connection& conn, ReturnKind kind, const QString& billNo);
DocRefusal CanDeleteReturn(db::Connection& conn, ReturnKind kind, const QString& billNo);

}  // namespace erp
