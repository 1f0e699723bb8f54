#pragma once

// TFrmFindBill: the search dialog of the goods documents (purchase, sales and
// stock documents). Lists the documents of BillClass in a date range with the
// sum of their lines, narrowed by number, partner and goods; hands back the
// chosen number. The opener hides LbObj, EditObj and SBtObj for the kinds
// without a partner.

#include "frame/FindBillBase.h"

namespace erp {

class TFrmFindBill : public TFrmFindBillBase {
    Q_OBJECT
  public:
    explicit TFrmFindBill(QWidget* parent = nullptr);

  protected:
    void setUpKind() override;
    QString listSql(bool first, QVariantMap& params) override;
    QString partnerLookup() const override;

  private:
    QString partnerTable_;  // joined on PartnerColumn; empty: no name
    bool sales_ = false;
    bool purchase_ = false;
};

}  // namespace erp
