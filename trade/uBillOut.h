#pragma once

// TFrmBillOut ("销售出仓单"): the sales issue. Goods delivered to a customer
// out of warehouses at the stock's moving-average cost, optionally paid for at
// once into a cash or bank account. It is the receipt's twin (TradeBillForm.h)
// with the customer in the supplier's place, and adds the term of payment, the
// delivery address, the price warnings of the Price column and the stock
// warning on leaving the Quantity column.

#include <memory>

#include "trade/TradeBillForm.h"

namespace erp::trade {

class TFrmBillOut : public TTradeBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillOut(QWidget* parent = nullptr);
    ~TFrmBillOut() override;

    TMyEdit* EditClient = nullptr;  // the partner edit under its own name
    QLabel* Label15 = nullptr;      // "客户欠收:" / "客户预收:"
    QLineEdit* EditLimitDay = nullptr;
    QLineEdit* EditDeliAddr = nullptr;
    std::unique_ptr<db::SqlQuery> AdoqClient;
    std::unique_ptr<db::SqlQuery> AdoqTemp2;
    std::unique_ptr<db::SqlQuery> AdoqOrder;

    void ShowBill() override;
    bool ValidateBill() override;
    void EditPartnerExit() override;  // EditClientExit: delivery address and balance
    // The Price column's own text handler: amounts, then the price warnings.
    void AdoqBillDltPriceSetText(db::Field& field, const QString& text);

  protected:
    void InitForm() override;
    void ClearHeader() override;
    void FillHeader(TradeHeader& header) const override;
    void BindLineHandlers(db::DataSet& lines) override;
    void BuildMasterPrintSql() override;
    void AfterOrderChosen(QDialog* picker) override;
};

}  // namespace erp::trade
