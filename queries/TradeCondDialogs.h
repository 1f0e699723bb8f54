#pragma once

// The condition dialogs of the purchase and sales queries: the sales dialog
// TFrmOutCondDlt and its purchase twin TFrmInCondDlt (also used by the order
// windows' re-query, the rankings and the return statistics), the order and
// quotation dialogs TFrmOutOrderCond / TFrmInOrderCond, the gross-profit
// dialog TFrmOutGainCond, the salesman dialog TFrmOutCondOper and the
// unsold-goods dialog TFrmOutUnsaleCond. Each builds its condition from the
// filters of the condition dialog base (frame/FrmBaseCond.h).

#include "frame/FrmBaseCond.h"

class QButtonGroup;
class QRadioButton;

namespace erp::queries {

// A dialog of this family: the goods edit with its code / category mode and
// the filters shared by several dialogs.
class TTradeCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    QLineEdit* EditBillNo = nullptr;
    QLineEdit* EditGoods = nullptr;
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStd = nullptr;
    QLineEdit* EditOperationer = nullptr;
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditDept = nullptr;
    // The goods mode: "按商品编号" / "按商品编码" (first), "按商品类别" (second).
    QRadioButton* GoodsByCode = nullptr;
    QRadioButton* GoodsBySort = nullptr;

  protected:
    explicit TTradeCond(QWidget* parent);
    // The goods edit and its two mode buttons, either as the radio group
    // `groupName` (items) or as Radio1 / Radio2. Choosing the code mode
    // empties the edit; choosing the category mode empties it when
    // `sortEmpties`.
    void AddGoods(const QString& groupName, const QString& codeCaption, bool sortEmpties);
    // Model and standard side by side.
    void AddModelStd();
    // Goods: in code mode the chosen or typed code, the barcode typed, or the
    // name (contained in, or equal to, the typed text); in category mode the
    // goods category with its sub-categories.
    QueryCondition GoodsFilter(bool nameContains, bool barcode) const;
    bool GoodsBySortMode() const;
    // A partner / salesman / storage edit: the chosen code or the typed code,
    // or (with a name column) the typed name.
    QueryCondition Coded(const QLineEdit* edit, const QString& column,
                         const QString& nameColumn = {}) const;
};

class TFrmOutCondDlt : public TTradeCond {
    Q_OBJECT
  public:
    explicit TFrmOutCondDlt(QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;
    QLineEdit* EditSupplier = nullptr;
    QRadioButton* ClientByCode = nullptr;  // Rg2 "按客户编号"
    QRadioButton* ClientBySort = nullptr;  // Rg2 "按客户类别"

  protected:
    void BuildCondition() override;
};

class TFrmInCondDlt : public TTradeCond {
    Q_OBJECT
  public:
    explicit TFrmInCondDlt(QWidget* parent = nullptr);
    QLineEdit* EditSupplier = nullptr;

  protected:
    void BuildCondition() override;
};

// The order and quotation dialogs (sales: customer, purchase: supplier).
class TOrderCond : public TTradeCond {
    Q_OBJECT
  public:
    QLineEdit* EditPartner = nullptr;  // EditClient / EditSupplier

  protected:
    TOrderCond(bool sales, QWidget* parent);
    void BuildCondition() override;

  private:
    bool sales_;
};

class TFrmOutOrderCond : public TOrderCond {
    Q_OBJECT
  public:
    explicit TFrmOutOrderCond(QWidget* parent = nullptr);
};

class TFrmInOrderCond : public TOrderCond {
    Q_OBJECT
  public:
    explicit TFrmInOrderCond(QWidget* parent = nullptr);
};

class TFrmOutGainCond : public TTradeCond {
    Q_OBJECT
  public:
    explicit TFrmOutGainCond(QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;

  protected:
    void BuildCondition() override;
};

// The salesman performance's re-query: customer, salesman, dates; no summary.
class TFrmOutCondOper : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmOutCondOper(QWidget* parent = nullptr);
    QLineEdit* EditClient = nullptr;
    QLineEdit* EditOperationer = nullptr;

  protected:
    void BuildCondition() override;
};

// The unsold goods' re-query: the goods only, no dates.
class TFrmOutUnsaleCond : public TTradeCond {
    Q_OBJECT
  public:
    explicit TFrmOutUnsaleCond(QWidget* parent = nullptr);

  protected:
    void BuildCondition() override;
};

// Registers the dialogs by class name.
void RegisterTradeCondDialogs();

}  // namespace erp::queries
