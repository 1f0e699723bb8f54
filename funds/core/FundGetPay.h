#pragma once

// Supplier payments and customer receipts without a window: what their header
// holds, the checks before the save, the postings of save, delete and red
// reversal (as FundSteps for FundBillStore), and the reads of their windows
// (the partner's open documents, a stored voucher's settlement rows).
//
// Payment (GoodsPay / DetailPay, "FK") and receipt (GoodsGet / DetailGet,
// "SK") are twins; a side names the tables and texts of each. The receipt
// type is 0 (against documents), 1 (prepayment: no lines, the partner's
// prepayment balance rises) or 2 (a prepayment moved onto documents: the
// balance falls, no account). An account moves and gets a journal row for
// types 0 and 1 when one is given. Each settlement line raises the settled
// document's DecSum by its discount; inside the save it must leave the
// document open at 0 or more: 0 <= ThisPay, 0 <= ThisDecSum,
// ThisPay + ThisDecSum <= what is open on the document now (its total less
// returns, discounts and every other voucher's settlement), read with the
// document locked, so two workstations never settle more than is open.
//
// Typical use by a window (or a test):
//   FundGetPayPosting posting(conn, stock, FundSide::Get, settings);
//   posting.Header = ...; posting.Rows = ...;
//   ask posting.DateQuestion() when there is one (the window);
//   QString no = posting.Save(isNew, editNo);  // Validate's refusal raises

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "frame/core/BillSave.h"
#include "frame/core/FundBillStore.h"
#include "funds/core/FundCommon.h"

namespace erp {
class TVQExportStock;
}

namespace erp::funds {

enum class FundSide { Pay, Get };

// Tables and texts of a side.
struct FundSideNames {
    QString module;          // "frmFundPay" / "frmFundGet"
    QString masterTable;     // "GoodsPay" / "GoodsGet"
    QString detailTable;     // "DetailPay" / "DetailGet"
    QString partnerColumn;   // "Supplier" / "Client"
    QString balanceColumn;   // "SBalance" / "Balance": the prepayment balance
    QString firstOweColumn;  // "SFirstOwe" / "FirstOwe"
    QString documentTable;   // "GoodsIn" / "GoodsOut"
    QString documentLines;   // "DetailGsIn" / "DetailGsO"
    QString orderTable;      // "GoodsInOrder" / "GoodsOutOrder"
    QString openView;        // "QueryPayNot" / "QueryGetNot"
    QString openingRow;      // "期初欠付" / "期初欠收"
    QString opType;          // "进货付款" / "销售收款"
    QString redOpType;       // "进货付款冲红" / "销售收款冲红"
    QStringList typeNames;   // the three receipt types
    QString balancePrefix;   // "预付款:" / "预收款:"
    static const FundSideNames& Of(FundSide side);
};

// One row of the settlement grid.
struct SettleRow {
    QString BillNo;  // the settled document, or the opening row's name
    QDate Dates;     // document date (receipt: its due date)
    double TotalSum = 0;
    double BackSum = 0;
    double BePay = 0;   // settled by other vouchers
    double DecSum = 0;  // discount granted by other vouchers
    double NotPay = 0;  // still open for this voucher
    double ThisPay = 0;
    double ThisDecSum = 0;
};

// What the header holds when the user saves.
struct FundGetPayHeader {
    QDate Dates;
    QString PartnerId;    // the party edit's hint
    QString PartnerName;  // its text
    int ReceiptType = 0;
    std::optional<double> Amount;  // none while the amount edit is empty
    QString AccountNo;
    QString OriginalNo;
    QString ClerkId;
    QString ClerkName;
    QString Department;
    QString Remarks;
};

class FundGetPayPosting : public FundVoucherPosting {
  public:
    // Must not outlive the connection or the posting component.
    FundGetPayPosting(db::Connection& conn, TVQExportStock& stock, FundSide side,
                      FundSettings settings);

    FundSide side() const { return side_; }
    const FundSideNames& names() const { return FundSideNames::Of(side_); }
    FundSettings& settings() { return settings_; }
    FundBillStore& store() { return store_; }

    FundGetPayHeader Header;
    QList<SettleRow> Rows;  // the grid's rows in order; not saved for type 1

    // The checks before the save, in the order the user meets them: the
    // date (CheckVoucherDate), the partner and amount, the account, the
    // settlement rows and the prepayment balance.
    FundRefusal Validate() override;
    // The question of a later date (VoucherDateQuestion); empty when none.
    QString DateQuestion();

    // Saves the header and rows (a new voucher, or the stored `number` as
    // `read` was read with it); returns the number. Raises Refusal,
    // PostingError or DbError; then nothing is written.
    QString Save(bool isNew, const QString& number = QString(), const db::RowStamp& read = {});
    // Deletes the stored voucher `number` as `read` was read with it.
    void Delete(const QString& number, const db::RowStamp& read);
    // Writes the reversing copy of the stored voucher `number`; its number.
    QString Reverse(const QString& number);

    // The steps of the transactions (the save road runs them: SaveVoucher).
    FundSteps Steps() override;
    // The master columns the save writes.
    FundRow MasterValues() const override;
    // The lines the save writes (none for a prepayment).
    QList<FundRow> LineValues() const override;

    // The receipt type of a stored PayType text; -1 for any other text.
    int TypeOf(const QString& payType) const;

    // The refusal of modifying a voucher that a goods document or an order
    // wrote (empty when none); read outside a transaction.
    QString WrittenByDocument(const QString& number);

  private:
    void undo(const FundStored& stored, bool reversal, const QString& redNumber);
    void lockRows(const FundStored* stored);
    void saveHeader(const QString& number);
    void postLine(const FundRow& line);
    void checkStored(const FundStored& stored, BillStore::Action action);
    QString journalBrief(const QString& account, const QString& partnerName,
                         const QString& clerkName) const;
    // What is open on each settled goods document now (every voucher's
    // settlement counted, this voucher's stored lines gone), read once per
    // save attempt (a new voucher's as LockRows locks the documents, with
    // `lock`; a modification's at its first line) and brought down by each
    // line posted.
    void readOpenAmounts(bool lock = false);

    db::Connection& conn_;
    QHash<QString, double> openAmounts_;
    bool openAmountsRead_ = false;
    TVQExportStock& stock_;
    FundSide side_;
    FundSettings settings_;
    FundBillStore store_;
};

// The partner's open documents and opening row, as the picker lists them:
// the rows of the open view whose TotalSum - BackSum - DecSum differs from
// PaySum (by more than the fourth decimal), in document date and number order (the opening row
// first).
QList<SettleRow> OpenDocuments(db::Connection& conn, FundSide side, const QString& partnerId);

// The settlement rows of a stored voucher, in the order written: BePay is
// what the party's vouchers numbered before this one settled on the
// document, DecSum the document's discount less this voucher's own,
// NotPay = TotalSum - BackSum - BePay - DecSum.
QList<SettleRow> StoredSettlement(db::Connection& conn, FundSide side, const QString& number);

// What the picked rows add to the grid: the rows whose BillNo is not there yet.
QList<SettleRow> AddPickedRows(const QList<SettleRow>& grid, const QList<SettleRow>& picked);

// Spreads `amount` over the rows from the first ("自动分配"): each row is paid
// in full (ThisPay = NotPay) while the amount lasts, the row that uses it up
// gets the rest, and the rows after it keep their ThisPay. A discount typed
// on a row is not taken off; the save refuses a row settled beyond its open
// amount.
void AllocateAmount(QList<SettleRow>& rows, double amount);

// The partner's prepayment balance (Client.SBalance of a payment, Balance of
// a receipt); 0 for none.
double PartnerPrepayment(db::Connection& conn, FundSide side, const QString& partnerId);

// The voucher window's work table TmpFund (in its own work database): appends
// the rows in order, each with its dates, amounts and settlement.
void AppendSettleRows(db::Connection& work, const QList<SettleRow>& rows);

// The picker's work table TmpSelBill (in a work database): created when
// missing, emptied, then filled with the rows in order, none ticked.
void FillOpenDocumentList(db::Connection& work, const QList<SettleRow>& rows);

}  // namespace erp::funds
