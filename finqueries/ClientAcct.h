#pragma once

// The counterparty statement (单位往来对账): every document exchanged with the
// trading partners over a range of dates, goods and money documents alike,
// one row per document (QueryClientAcct, layout "QryClientAcct") or per goods
// line (QueryClientAcctdlt, "QryClientAcctDlt"), under the condition of
// TFrmClientAcctCond. The supplier-side variant (TFrmSupplierAcct with
// TFrmInBillCondDlt over QuerySupplierAcct) is opened by no menu item.

#include "frame/FrmBaseCond.h"
#include "frame/uBaseQuery.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace erp::finq {

class TFrmClientAcctCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmClientAcctCond(QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;
    QLineEdit* EditOperationer = nullptr;
    QLineEdit* EditStorage = nullptr;  // shown for the goods lines only
    QLineEdit* EditBillNo = nullptr;
    QLabel* Label7 = nullptr;
    // The condition without its warehouse test (the documents have none).
    QueryCondition DocumentsWhere;
    // Shows or hides the warehouse row (Label7, EditStorage, Sbtn4).
    void ShowStorage(bool show);

  protected:
    void BuildCondition() override;
};

class TFrmClientAcct : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmClientAcct(QWidget* parent = nullptr);
    QString ViewName = QStringLiteral("QueryClientAcct");
    QRadioButton* Rb1 = nullptr;  // "按单据"
    QRadioButton* Rb2 = nullptr;  // "按商品明细"
    QToolButton* BtLook = nullptr;

    void RunQuery() override;
    // The menu's command lists the documents (QueryClientAcct).
    void RunMenuQuery() override;
    void BtFindClick() override;
    void Rb1Click();

  protected:
    void InitForm() override;

  private:
    QueryCondition documentsWhere_;
};

class TFrmInBillCondDlt : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmInBillCondDlt(QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;
    QLineEdit* EditBillNo = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmSupplierAcct : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmSupplierAcct(QWidget* parent = nullptr);
    QToolButton* BtLook = nullptr;  // "查看明细(&L)"
    void RunQuery() override;

  protected:
    void InitForm() override;
};

}  // namespace erp::finq
