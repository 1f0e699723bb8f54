#pragma once

// TFrmFundPay ("进货付款"): a payment to a supplier, settled against the
// supplier's purchase receipts or its opening payable.

#include "funds/FundGetPayForm.h"

namespace erp::funds {

class TFrmFundPay : public TFundGetPayForm {
    Q_OBJECT
  public:
    explicit TFrmFundPay(QWidget* parent = nullptr);
    TMyEdit*& EditSupplier = EditPartner;
};

}  // namespace erp::funds
