#pragma once

// The purchase return TFrmBillInT ("进货退货单") and the sales return
// TFrmBillOutT ("销售退货单") on the trade form base. What they add: the
// source document (EditInno "进货单号:" / EditOutNo "销售单号:", its picker
// on the source button or "+"/F5), the settlement kind (Radio1 "直接退款",
// Radio2 "退款冲减应付款" / "退款冲减应收款"; fixed once saved) with the
// refund account (LbAccount, EditAccount, SpeedButton5), and the headless
// return posting (trade/core/ReturnPosting.h) behind the save and delete.

#include <memory>

#include "trade/TradeBillForm.h"
#include "trade/core/ReturnPosting.h"

class QRadioButton;

namespace erp::trade {

class TFrmFindSourceBill;

class TReturnBillForm : public TTradeBillForm {
    Q_OBJECT
  public:
    TReturnBillForm(TradeDoc doc, QWidget* parent = nullptr);
    ~TReturnBillForm() override;

    ReturnKind returnKind() const { return isSales() ? ReturnKind::Sales : ReturnKind::Purchase; }
    ReturnPosting* Returns() const { return returns_.get(); }

    QLabel* LbSource = nullptr;       // "LbInno" / "LbOutNo"
    QLineEdit* EditSource = nullptr;  // "EditInno" / "EditOutNo"
    QToolButton* BtSource = nullptr;  // "SpeedButton6" / "SpeedButton4"
    QRadioButton* Radio1 = nullptr;   // "直接退款"
    QRadioButton* Radio2 = nullptr;   // the set-off
    QLabel* LbAccount = nullptr;
    QToolButton* SpeedButton5 = nullptr;  // the account's lookup
    std::unique_ptr<db::SqlQuery> AdoqPartner;

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    bool CanDeleteBill() override;
    void BtAddClick() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void ShowBill() override;
    void FillLineDefaults() override;
    void EnterBrowseState() override;

    // The source button: lines from a receipt (issue) through the picker.
    void BtSourceClick();
    // Takes the picker's answer: the source number, the partner, the ticked lines.
    void TakePicked(TFrmFindSourceBill& picker);
    void Radio1Click();
    void Radio2Click();

  protected:
    void InitForm() override;
    void ClearHeader() override;
    void BuildMasterPrintSql() override;
    bool HeaderKey(QWidget* edit, int key) override;

  private:
    void showAccount(bool shown);
    std::unique_ptr<ReturnPosting> returns_;
};

class TFrmBillInT : public TReturnBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillInT(QWidget* parent = nullptr);
};

class TFrmBillOutT : public TReturnBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillOutT(QWidget* parent = nullptr);
};

}  // namespace erp::trade
