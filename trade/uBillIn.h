#pragma once

// TFrmBillIn ("采购入仓单"): the purchase receipt. Goods received from a
// supplier into warehouses, optionally paid at once out of a cash or bank
// account. Everything but its print statement and its names is shared with
// the sales issue (TradeBillForm.h); the posting is TradePosting's of the
// kind Receipt.

#include <memory>

#include "trade/TradeBillForm.h"

namespace erp::trade {

class TFrmBillIn : public TTradeBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillIn(QWidget* parent = nullptr);
    ~TFrmBillIn() override;

    TMyEdit* EditSupplier = nullptr;  // the partner edit under its own name
    QLabel* Label13 = nullptr;        // "供应商欠付:" / "供应商预付:"
    // The supplier's Client row (opened with the print data), a spare query
    // and the query the purchase order's conversion uses.
    std::unique_ptr<db::SqlQuery> AdoqSupplier;
    std::unique_ptr<db::SqlQuery> AdoqTemp2;
    std::unique_ptr<db::SqlQuery> AdoqOrder;

  protected:
    void InitForm() override;
    void BuildMasterPrintSql() override;
};

}  // namespace erp::trade
