#pragma once

// The twin settlement voucher windows: TFrmFundPay ("进货付款", a payment to
// a supplier against its purchase receipts) and TFrmFundGet ("销售收款", a
// receipt from a customer against its deliveries). Everything but the names
// and a few keys is shared here; the posting is FundGetPayPosting's of the
// side, which the base holds and saves and deletes through (SaveVoucher,
// DeleteVoucher).

#include <QString>
#include <memory>

#include "frame/uBaseFund.h"
#include "funds/core/FundGetPay.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace erp {
class TMyEdit;
}

namespace erp::funds {

class TFundGetPayForm : public TMDIBaseFund {
    Q_OBJECT
  public:
    ~TFundGetPayForm() override;

    FundSide side() const { return side_; }
    bool isPay() const { return side_ == FundSide::Pay; }
    FundGetPayPosting* Posting() const { return posting_.get(); }

    // ---- header controls (objectName = component name)
    QDateEdit* DateTime = nullptr;
    TMyEdit* EditPartner = nullptr;  // EditSupplier / EditClient, on Client
    QComboBox* ComboBoxType = nullptr;
    QLineEdit* EditPay = nullptr;
    QLineEdit* EditAccount = nullptr;
    QLineEdit* EditOriginal = nullptr;
    TMyEdit* EditClerk = nullptr;  // on Operationer
    QLineEdit* EditDept = nullptr;
    QLineEdit* EditRemarks = nullptr;
    QLabel* Label16 = nullptr;            // the partner's prepayment balance
    QToolButton* SpeedButton1 = nullptr;  // partner lookup
    QToolButton* SpeedButton2 = nullptr;  // department lookup
    QToolButton* SpeedButton3 = nullptr;  // account lookup
    QToolButton* SpeedButton4 = nullptr;  // clerk lookup

    // ---- steps of the voucher base
    void EnterBrowseState() override;
    void CheckCanModify() override;
    void BeforeSave() override;
    bool ValidateBill() override;
    void FocusRefused() override;
    void ShowBill() override;
    void BuildPrintSql() override;

    // ---- handlers
    void BtAddClick() override;
    void BtEditClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    void BtSelectBillClick();  // picks the partner's open documents
    void BtPayClick();         // "自动分配(&Z)"
    void BtLookClick();        // the settled document, read-only
    void DBGrid1DblClick() override;
    void ComboBoxTypeChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void EditPartnerExit();
    void EditAccountExit();

    // The settlement grid's rows as they stand.
    QList<SettleRow> WorkRows();

  protected:
    TFundGetPayForm(FundSide side, QWidget* parent);
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildHeader();
    void clearHeader();
    bool headerKey(QWidget* w, int key);
    void partnerChosen();
    void showPrepayment();
    void fillPosting();
    void replaceWorkRows(const QList<SettleRow>& rows);
    void focusThisPay();
    QString partnerCode() const;

    FundSide side_;
    std::unique_ptr<FundGetPayPosting> posting_;
    QString notedPartner_;  // the partner code when the party edit was entered
};

}  // namespace erp::funds
