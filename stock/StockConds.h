#pragma once

// The condition dialogs of the stock documents, on the condition-dialog base:
//   TFrmStockCheckCond   the stocktaking fill: a warehouse (its lookup's code
//                        in StorageCode) and the goods of QueryStock to list;
//   TFrmStockFirstCond   the opening-stock fill: a warehouse and the goods
//                        (Goods) to enter;
//   TFrmStockFirstCond1  the opening-stock list's filter over QueryFirstStock.
// Each hands back its filter in WhereText ("选择条件", "确定(&C)", "取消(&E)").

#include <QString>

#include "frame/FrmBaseCond.h"

class QLineEdit;

namespace erp::stock {

class TFrmStockCheckCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmStockCheckCond(QWidget* parent = nullptr);

    QString StorageCode;  // out: the warehouse chosen through the lookup
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditGoods = nullptr;
    QLineEdit* EditCode = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditQty = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmStockFirstCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmStockFirstCond(QWidget* parent = nullptr);

    QString StorageCode;
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditCode = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditGoods = nullptr;
    QLineEdit* EditSupplier = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmStockFirstCond1 : public TFrmBaseCond {
    Q_OBJECT
  public:
    explicit TFrmStockFirstCond1(QWidget* parent = nullptr);

    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditCode = nullptr;
    QLineEdit* EditGoods = nullptr;

  protected:
    void BuildCondition() override;
};

}  // namespace erp::stock
