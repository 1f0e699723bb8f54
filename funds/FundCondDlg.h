#pragma once

// The condition dialogs of the money document list: receipts (customer,
// number, dates), payments (supplier, number, dates), expense vouchers and
// other income or expense vouchers (clerk, dates). A party or clerk picked
// through its lookup is matched by its code; typed text matches the code or
// the name as typed. The dates always bound the condition.

#include "frame/FrmBaseCond.h"

class QLineEdit;

namespace erp::funds {

// Receipts and payments: party, voucher number, dates.
class TFundPartyCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    QLineEdit* EditFundBillNo = nullptr;

  protected:
    // `partnerColumn` the voucher's party column.
    TFundPartyCond(QWidget* parent, const QString& editName, const QString& partyLabel,
                   const QString& lookupClass, const QString& numberLabel,
                   const QString& partnerColumn);
    void BuildCondition() override;

    QLineEdit* partyEdit_ = nullptr;

  private:
    QString partyLabel_, numberLabel_, partnerColumn_;
};

class TFrmGetCondDlt1 : public TFundPartyCond {
    Q_OBJECT
  public:
    explicit TFrmGetCondDlt1(QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;
};

class TFrmPayCondDlt1 : public TFundPartyCond {
    Q_OBJECT
  public:
    explicit TFrmPayCondDlt1(QWidget* parent = nullptr);
    QLineEdit* EditSupplier = nullptr;
};

// Expense vouchers: clerk and dates (the business month by default).
class TFrmFareCondDlt1 : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmFareCondDlt1(QWidget* parent = nullptr);
    QLineEdit* EditOperationer = nullptr;

  protected:
    void BuildCondition() override;
};

// Other income and expense vouchers: as the expense vouchers, the dates
// defaulting to the computer's current month up to its current date.
class TFrmInComeCondDlt1 : public TFrmFareCondDlt1 {
    Q_OBJECT
  public:
    explicit TFrmInComeCondDlt1(QWidget* parent = nullptr);

  protected:
    void InitForm() override;
};

// The bank transfers' dialog when no other is registered under
// "TFrmBankCond": the dates alone.
class TFundBankDatesCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFundBankDatesCond(QWidget* parent = nullptr);
};

}  // namespace erp::funds
