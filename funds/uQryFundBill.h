#pragma once

// TFrmQryFundBill "财务单据": the list of the money documents of one kind at a
// time (receipts, payments, expense vouchers, other income, other expense,
// bank transfers), chosen in CmbType and selected by the kind's condition
// dialog, with the lines of the voucher under the cursor below. It reviews
// and unreviews one voucher or every voucher listed (each its own change),
// and red-reverses the current voucher through the kind's own reversal (one
// transaction: the negated copy, the reversing postings on the business
// date, under the month guard). It prints, previews and exports the list.
//
// The upper list reads the master table with the party's and the clerk's
// names (the bank kind reads QueryBank); its condition comes bound from the
// dialog. A review marks the listed rows in place; after a reversal the list
// is not read again (the copy shows at the next query).

#include <QString>
#include <memory>

#include "frame/uBaseBillList.h"

namespace erp::funds {

class TFrmQryFundBill : public TMDIBaseBillList {
    Q_OBJECT
  public:
    explicit TFrmQryFundBill(QWidget* parent = nullptr);
    ~TFrmQryFundBill() override;

    // The kinds, in the order of CmbType.
    enum Kind { Receipt, Payment, Expense, Income, Outcome, Bank };

    // Fields of the chosen kind.
    QString KindModule;
    QString MasterLayout;
    QString DetailLayout;
    QString MasterTable;
    QString DetailTable;  // empty for the bank kind
    QString ListTitle;    // the window title, printed
    QString RedBillNo;    // the number of the last reversing copy

    Kind kind() const { return kind_; }
    // The upper list is ADOQueryBill (TMDIBaseQuery).
    db::SqlQuery* AdoqBillMast() const { return ADOQueryBill; }

    // ---- handlers
    void CmbTypeClick() override;
    void BtFindClick() override;
    void BtChongClick() override;

    void RunQuery() override;

  protected:
    void InitForm() override;
    QString upperLayout() const override { return MasterLayout; }
    QString lowerLayout() const override { return DetailLayout; }
    QString listTitle() const override { return ListTitle; }
    void readLinesOf(const QString& number) override;
    void review(bool reviewed, bool all) override;

  private:
    void setKind(Kind kind);
    // The kind's reversal of `number`; the reversing copy's number.
    QString reverse(const QString& number);

    Kind kind_ = Receipt;
};

}  // namespace erp::funds
