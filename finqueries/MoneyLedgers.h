#pragma once

// The money ledgers under "流水帐": customer receipts (TFrmGetDlt with
// TFrmGetCondDlt) and supplier payments (TFrmPayDlt with TFrmPayCondDlt), one
// row per settlement line, shown modally; and the bank deposits, withdrawals
// and transfers (TFrmOtherBankDlt with TFrmBankCond, which the money document
// list uses too). Each list is every column of its view under the dialog's
// condition, by date.

#include "frame/FrmBaseCond.h"
#include "frame/uBaseQuery.h"

class QComboBox;
class QLineEdit;

namespace erp::finq {

// Receipts and payments: partner, settled document, voucher, dates, type.
class TFrmMoneyCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    QLineEdit* EditPartner = nullptr;  // EditClient / EditSupplier
    QLineEdit* EditBillNo = nullptr;
    QLineEdit* EditFundBillNo = nullptr;
    QComboBox* CmbType = nullptr;

  protected:
    TFrmMoneyCond(bool receipts, QWidget* parent);
    void BuildCondition() override;

  private:
    bool receipts_;
};

class TFrmGetCondDlt : public TFrmMoneyCond {
    Q_OBJECT
  public:
    explicit TFrmGetCondDlt(QWidget* parent = nullptr);
};

class TFrmPayCondDlt : public TFrmMoneyCond {
    Q_OBJECT
  public:
    explicit TFrmPayCondDlt(QWidget* parent = nullptr);
};

// Bank documents: clerk, the two accounts (codes), dates; no summary.
class TFrmBankCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmBankCond(QWidget* parent = nullptr);
    QLineEdit* EditOperationer = nullptr;
    QLineEdit* EditAccountNo1 = nullptr;
    QLineEdit* EditAccountNo2 = nullptr;

  protected:
    void BuildCondition() override;
};

// One ledger window over its view.
class TFrmMoneyLedger : public TMDIBaseQuery {
    Q_OBJECT
  public:
    void RunQuery() override;

  protected:
    TFrmMoneyLedger(const QString& view, const QString& dialog, const QString& sumField,
                    QWidget* parent);
    void InitForm() override;

  private:
    QString view_;
};

class TFrmGetDlt : public TFrmMoneyLedger {
    Q_OBJECT
  public:
    explicit TFrmGetDlt(QWidget* parent = nullptr);
};

class TFrmPayDlt : public TFrmMoneyLedger {
    Q_OBJECT
  public:
    explicit TFrmPayDlt(QWidget* parent = nullptr);
};

class TFrmOtherBankDlt : public TFrmMoneyLedger {
    Q_OBJECT
  public:
    explicit TFrmOtherBankDlt(QWidget* parent = nullptr);
};

}  // namespace erp::finq
