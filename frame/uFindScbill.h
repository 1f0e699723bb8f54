#pragma once

// TFrmFindScBill: the search dialog of the production documents (production
// tasks and checks with their product; projects and production costs with the
// quantity of their lines). Narrowed by number, department, clerk and goods;
// hands back the chosen number.

#include "frame/FindBillBase.h"
#include "frame/core/FormIds.h"

namespace erp {

class TFrmFindScBill : public TFrmFindBillBase {
    Q_OBJECT
  public:
    explicit TFrmFindScBill(QWidget* parent = nullptr);

  protected:
    void setUpKind() override;
    QString listSql(bool first, QVariantMap& params) override;
    QString partnerLookup() const override { return forms::TFrmFindOperationer; }

  private:
    bool productKind_ = false;  // the product sits in the master row
};

}  // namespace erp
