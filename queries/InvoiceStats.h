#pragma once

// The invoice statistics: what was delivered to customers (received from
// suppliers) net of returns, what was invoiced, and what is still to invoice,
// in amounts and quantities, over the views QueryOutPiaoDlt / QueryInPiaoDlt
// (one row per delivery, return and invoice line, each kind in its own pair
// of columns).
// Sales: the summary per customer TFrmClientPiao (menu "销售发票统计"), per
// customer and goods TFrmClientPiaoDlt, the line list TFrmOutPiaoDlt; their
// dialogs TFrmOutPiaoCond (summaries) and TFrmOutPiaoDltCond (line list).
// Purchases: TFrmSupplierPiao ("进货发票统计"), TFrmSupplierPiaoDlt,
// TFrmInPiaoDlt; TFrmInPiaoCond and TFrmInPiaoDltCond.
// A line list opens the document of a row read-only, chosen by the number's
// prefix (sales "XP", "XS", "XT"; purchases "XP", "JH", "JT").

#include "frame/FrmBaseCond.h"
#include "frame/uBaseQuery.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace erp::queries {

// The summary dialog (both summaries of a side).
class TFrmPiaoCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    TFrmPiaoCond(bool sales, QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;  // the customer ("EditClient") or supplier ("EditSupplier")
    QLineEdit* EditBillNo = nullptr;
    QLineEdit* EditOriginalNo = nullptr;
    QLineEdit* EditGoods = nullptr;

  protected:
    void BuildCondition() override;

  private:
    bool sales_;
};

// The line list's dialog.
class TFrmPiaoDltCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    TFrmPiaoDltCond(bool sales, QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;
    QLineEdit* EditGoods = nullptr;
    QRadioButton* Radio1 = nullptr;  // "按商品编码"
    QRadioButton* Radio2 = nullptr;  // "按商品类别"
    QLineEdit* EditBillNo = nullptr;

    void Radio1Click();
    void Radio2Click();

  protected:
    void BuildCondition() override;

  private:
    bool sales_;
};

// One window of the statistics.
class TPiaoStatWindow : public TMDIBaseQuery {
    Q_OBJECT
  public:
    enum class Level { Partner, PartnerGoods, Lines };
    TPiaoStatWindow(bool sales, Level level, QWidget* parent = nullptr);

    bool sales() const { return sales_; }
    Level level() const { return level_; }
    QString PartnerColumn() const;

    QToolButton* BtLook = nullptr;   // "商品明细" / "查看单据" / "查看单据(&L)"
    QToolButton* BtLook2 = nullptr;  // partner summary: "查看明细"
    QComboBox* CbxType = nullptr;    // line list: "全部", "销售"/"进货", "退货", "发票"

    void RunQuery() override;
    // "商品明细" and a double click of a partner summary: the summary per
    // partner and goods of the current row.
    void BtLookClick();
    // "查看明细": the line dialog, then the line list of the current row's partner.
    void BtLook2Click();
    // The line list's "查看单据(&L)" and double click: the row's document.
    void OpenDocument();
    // The type box changed: the query again with the stored condition.
    void CbxTypeChange();

  protected:
    void InitForm() override;

  private:
    bool sales_;
    Level level_;
    bool ignoreTypeOnce_ = false;
};

void RegisterInvoiceStats();

}  // namespace erp::queries
