#pragma once

// TFrmFundGet ("销售收款"): a receipt from a customer, settled against the
// customer's deliveries or its opening receivable.

#include "funds/FundGetPayForm.h"

namespace erp::funds {

class TFrmFundGet : public TFundGetPayForm {
    Q_OBJECT
  public:
    explicit TFrmFundGet(QWidget* parent = nullptr);
    TMyEdit*& EditClient = EditPartner;
};

}  // namespace erp::funds
