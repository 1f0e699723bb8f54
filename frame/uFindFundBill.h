#pragma once

// TFrmFindFundBill: the search dialog of the money vouchers (receipts,
// payments, expense, income and bank transfers). Lists the vouchers of
// BillClass in a date range with the partner's name and the amount, narrowed
// by number and partner; hands back the chosen FundBillNo.

#include "frame/FindBillBase.h"

namespace erp {

class TFrmFindFundBill : public TFrmFindBillBase {
    Q_OBJECT
  public:
    explicit TFrmFindFundBill(QWidget* parent = nullptr);

  protected:
    void setUpKind() override;
    QString listSql(bool first, QVariantMap& params) override;
    QString partnerLookup() const override { return lookup_; }

  private:
    QString partnerTable_;
    QString amount_;
    QStringList excluded_;
    QString lookup_;
};

}  // namespace erp
