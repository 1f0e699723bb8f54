#pragma once

// The purchase invoice TFrmBillInpiao ("进货发票") and the sales invoice
// TFrmBillOutpiao ("销售发票") on the trade form base: the invoicing date
// (DateGive "开票日期:"), unit (EditPlace "发票单位:") and remark (EditRemark
// "备  注:"), the un-invoiced line picker (BtShort), and the headless invoice
// posting (trade/core/InvoicePosting.h) behind the save and delete.

#include <memory>

#include "trade/TradeBillForm.h"
#include "trade/core/InvoicePosting.h"

namespace erp::trade {

class TFrmFindSourceBill;

class TInvoiceBillForm : public TTradeBillForm {
    Q_OBJECT
  public:
    TInvoiceBillForm(TradeDoc doc, QWidget* parent = nullptr);
    ~TInvoiceBillForm() override;

    InvoiceKind invoiceKind() const {
        return isSales() ? InvoiceKind::Sales : InvoiceKind::Purchase;
    }
    InvoicePosting* Invoices() const { return invoices_.get(); }

    TBillDateEdit* DateGive = nullptr;  // "开票日期:"
    QLineEdit* EditPlace = nullptr;     // "发票单位:"
    QLineEdit* EditRemark = nullptr;    // "备  注:"
    QToolButton* BtShort = nullptr;     // "选择未开票进货单" / "选择未开票销售单"
    std::unique_ptr<db::SqlQuery> AdoqPartner;

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    bool CanDeleteBill() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void ShowBill() override;
    void FillLineDefaults() override;

    // "选择未开票...": lines from the un-invoiced line picker (add and modify only).
    void BtShortClick();
    // Takes the picker's answer: partner and the ticked lines at their open quantity.
    void TakePicked(TFrmFindSourceBill& picker);

  protected:
    void InitForm() override;
    void ClearHeader() override;
    void BuildMasterPrintSql() override;
    // The remark: Enter goes on to the lines, Esc does nothing there.
    bool HeaderKey(QWidget* edit, int key) override;

  private:
    std::unique_ptr<InvoicePosting> invoices_;
};

class TFrmBillInpiao : public TInvoiceBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillInpiao(QWidget* parent = nullptr);
};

class TFrmBillOutpiao : public TInvoiceBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillOutpiao(QWidget* parent = nullptr);
};

}  // namespace erp::trade
