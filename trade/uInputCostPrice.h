#pragma once

// TFrmInputCostPrice: "输入库存成本价", the prompt for the stock cost price of
// a goods that is about to leave a warehouse in which it has no stock row.
// It only asks and writes nothing: the validation that opens it notes the
// price, and the save creates the stock row at that price inside its
// transaction (frame/core/DocumentChecks.h, CheckOutgoingCost).
//
// Opener: create it, fill EditGoods ("code/name") and EditStorage
// ("code/name"), show it through ui::ExecModal, read Confirmed and CostPrice.

#include "frame/uBaseD.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace erp::trade {

class TFrmInputCostPrice : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmInputCostPrice(QWidget* parent = nullptr);

    double CostPrice = 0;    // out: the entered price
    bool Confirmed = false;  // out: true when OK closed the dialog

    QLabel* Label1 = nullptr;  // "此商品没有库存成本价,请输入:"
    QLineEdit* EditGoods = nullptr;
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditPrice = nullptr;
    QPushButton* BtOk = nullptr;

    // OK (also Enter in EditPrice): a price of 0 or more closes the prompt; a
    // negative, empty or unreadable price is ignored and the prompt stays open.
    void BtOkClick();

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace erp::trade
