#pragma once

// The expense voucher TFrmOtherFare ("费用单"), the other-income voucher
// TFrmOtherInCome ("其他收入") and the other-expense voucher
// TFrmOtherOutCome ("其他支出"): a header (date, partner, total, account,
// clerk, department, ticket number, remarks) over lines of income or expense
// items. The three differ in names and in the direction the account moves;
// the posting is FundItemPosting's, which the base holds and saves and deletes
// through (SaveVoucher, DeleteVoucher).

#include <memory>

#include "frame/uMDIBaseOther.h"
#include "funds/core/FundItems.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace erp {
class TMyEdit;
}

namespace erp::funds {

class TFundItemForm : public TFrmBaseOther {
    Q_OBJECT
  public:
    ~TFundItemForm() override;

    FundItemKind kind() const { return kind_; }
    FundItemPosting* Posting() const { return posting_.get(); }

    QDateEdit* DateTime = nullptr;
    TMyEdit* EditClient = nullptr;  // on Client
    QLineEdit* EditFareSum = nullptr;
    QLineEdit* EditOriginal = nullptr;
    QLineEdit* EditAccount = nullptr;
    TMyEdit* EditClerk = nullptr;  // on Operationer
    QLineEdit* EditRemarks = nullptr;
    QLineEdit* EditDept = nullptr;
    QCheckBox* ChkCalcu = nullptr;        // "非经营核算项目" (income and other expense)
    QToolButton* SpeedButton1 = nullptr;  // partner
    QToolButton* SpeedButton2 = nullptr;  // account
    QToolButton* SpeedButton3 = nullptr;  // clerk
    QToolButton* SpeedButton4 = nullptr;  // department

    void EnterBrowseState() override;
    bool ValidateBill() override;
    void FocusRefused() override;
    void ShowBill() override;
    void BuildPrintSql() override;

    void BtAddClick() override;
    void BtEditClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

  protected:
    TFundItemForm(FundItemKind kind, QWidget* parent);
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildHeader();
    void clearHeader();
    bool headerKey(QWidget* w, int key);

    FundItemKind kind_;
    std::unique_ptr<FundItemPosting> posting_;
};

// "费用单"
class TFrmOtherFare : public TFundItemForm {
    Q_OBJECT
  public:
    explicit TFrmOtherFare(QWidget* parent = nullptr);
};

// "其他收入"
class TFrmOtherInCome : public TFundItemForm {
    Q_OBJECT
  public:
    explicit TFrmOtherInCome(QWidget* parent = nullptr);
};

// "其他支出"
class TFrmOtherOutCome : public TFundItemForm {
    Q_OBJECT
  public:
    explicit TFrmOtherOutCome(QWidget* parent = nullptr);
};

}  // namespace erp::funds
